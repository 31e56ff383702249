// The renderer's own kinds of handle, owned on the template of the shared
// owners (common/handles.h): its window, its OpenGL rendering context,
// memory the system allocated for it, and its registrations for the
// display's and the session's notifications.
#pragma once

#include <windows.h>
#include <wtsapi32.h>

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

struct PowerNotifyTraits {
    using Handle = HPOWERNOTIFY;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { UnregisterPowerSettingNotification(h); }
};
using PowerNotify = win::Unique<PowerNotifyTraits>;

// The session's notifications are registered for a window, which stands for
// the registration; it must be given back before the window goes.
struct SessionNotifyTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { WTSUnRegisterSessionNotification(h); }
};
using SessionNotify = win::Unique<SessionNotifyTraits>;

}  // namespace effect
