// The renderer's own kinds of handle, owned on the template of the shared
// owners (common/handles.h): its window, its OpenGL rendering context,
// and memory the system allocated for it.
#pragma once

#include <windows.h>

#include "../common/handles.h"

namespace effect {

struct WindowTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { DestroyWindow(h); }
};
using Window = win::Unique<WindowTraits>;

// A context in use cannot be deleted: if it is this thread's current one it is
// made not current first.
struct GlContextTraits {
    using Handle = HGLRC;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) {
        if (wglGetCurrentContext() == h) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(h);
    }
};
using GlContext = win::Unique<GlContextTraits>;

// Memory handed over with LocalAlloc, such as CommandLineToArgvW's list.
template <typename T>
struct LocalMemoryTraits {
    using Handle = T*;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { LocalFree(h); }
};
template <typename T>
using LocalMemory = win::Unique<LocalMemoryTraits<T>>;

}  // namespace effect
