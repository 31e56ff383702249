// Owners of the renderer's system handles. Each owner gives its handle back
// exactly once, when it is reset or goes out of scope, so no acquire has to be
// matched with its release by hand. Nothing here is particular to the
// renderer: one template with a small traits class per kind of handle, and the
// window DC, which needs its window to be given back.
#pragma once

#include <windows.h>

#include <utility>

namespace handles {

template <typename Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;

    Unique() = default;
    explicit Unique(Handle handle) : handle_(handle) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : handle_(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~Unique() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return Traits::Valid(handle_); }
    // Forgets the handle without giving it back: for one the system has
    // already let go of, such as a window that is being destroyed.
    Handle Release() { return std::exchange(handle_, Traits::Empty()); }
    void Reset(Handle handle = Traits::Empty()) {
        const Handle old = std::exchange(handle_, handle);
        if (Traits::Valid(old)) Traits::Close(old);
    }

private:
    Handle handle_ = Traits::Empty();
};

// Files, processes, threads, events. CreateFile reports failure with
// INVALID_HANDLE_VALUE, the others with null; neither is closed.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};
using KernelHandle = Unique<KernelHandleTraits>;

struct WindowTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DestroyWindow(h); }
};
using Window = Unique<WindowTraits>;

// Memory the system allocated for the caller with LocalAlloc, such as
// CommandLineToArgvW's list.
template <typename T>
struct LocalMemoryTraits {
    using Handle = T*;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { LocalFree(h); }
};
template <typename T>
using LocalMemory = Unique<LocalMemoryTraits<T>>;

// An OpenGL rendering context; if it is this thread's current one it is made
// not current first, as a context in use cannot be deleted.
struct GlContextTraits {
    using Handle = HGLRC;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) {
        if (wglGetCurrentContext() == h) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(h);
    }
};
using GlContext = Unique<GlContextTraits>;

// A window's device context from GetDC, given back with ReleaseDC on the same window.
class WindowDc {
public:
    WindowDc() = default;
    explicit WindowDc(HWND window) : window_(window), dc_(window ? GetDC(window) : nullptr) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&& other) noexcept {
        if (this != &other) {
            Reset();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    ~WindowDc() { Reset(); }

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void Reset() {
        if (dc_) ReleaseDC(window_, dc_);
        window_ = nullptr;
        dc_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

}  // namespace handles
