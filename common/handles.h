// Owners for the handles both programs take from Windows and must give back:
// each release happens once, in the owner's destructor, on every path out of
// the scope that took it. Shared by the host and the renderer like the rest of
// common/; the template itself needs no Windows header, so the native tests
// can check its moves and resets.
#pragma once

#include <utility>

namespace win {

// One owner for any handle kind. Traits names the handle type, its empty value
// and the call that gives it back.
template <typename Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;

    Unique() = default;
    explicit Unique(Handle handle) : handle_(handle) {}
    ~Unique() { Reset(); }
    Unique(Unique&& other) noexcept : handle_(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Empty(); }
    // For a call that hands a new handle back through a pointer: gives back
    // what is held, then lends the empty slot to be filled.
    Handle* Put() {
        Reset();
        return &handle_;
    }

    // Hands the handle over without giving it back.
    Handle Release() { return std::exchange(handle_, Traits::Empty()); }
    // Gives back what is held, then holds `handle`. The old handle stays held
    // while it is given back: a window's own messages during its destruction
    // still find it (and may let go of it, as the system destroys it).
    void Reset(Handle handle = Traits::Empty()) {
        if (handle_ != Traits::Empty()) Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::Empty();
};

}  // namespace win

#ifdef _WIN32
#include <windows.h>

namespace win {

struct KernelHandleTraits {  // processes, threads, tokens, events, mutexes
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { CloseHandle(h); }
};
// An OpenGL rendering context. One in use cannot be deleted: if it is this
// thread's current one it is made not current first.
struct GlContextTraits {
    using Handle = HGLRC;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) {
        if (wglGetCurrentContext() == h) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(h);
    }
};
struct FileHandleTraits {  // CreateFile's failure value is not null
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};
template <typename T>
struct GdiObjectTraits {  // brushes, pens, fonts, bitmaps
    using Handle = T;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { DeleteObject(h); }
};
struct FindTraits {  // FindFirstFile's search; its failure value is not null
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindClose(h); }
};
struct MappedViewTraits {  // MapViewOfFile's view of a section
    using Handle = void*;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { UnmapViewOfFile(h); }
};
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { DeleteDC(h); }
};

// Memory the system hands over with LocalAlloc: SID and descriptor texts,
// security descriptors, CommandLineToArgvW's list.
template <typename T>
struct LocalMemoryTraits {
    using Handle = T*;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { LocalFree(h); }
};
// A top-level window of our own. The window procedure lets go of it when the
// system destroys it from outside (common/window_binding.h).
struct WindowTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static void Close(Handle h) { DestroyWindow(h); }
};

using KernelHandle = Unique<KernelHandleTraits>;
using GlContext = Unique<GlContextTraits>;
template <typename T>
using LocalMemory = Unique<LocalMemoryTraits<T>>;
using Window = Unique<WindowTraits>;
using FileHandle = Unique<FileHandleTraits>;
using FileSearch = Unique<FindTraits>;
template <typename T>
using GdiObject = Unique<GdiObjectTraits<T>>;
using MemoryDc = Unique<MemoryDcTraits>;
using MappedView = Unique<MappedViewTraits>;

// The device context of a window, or of the screen for no window, released to it.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The device context of one WM_PAINT, between BeginPaint and EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDc() { EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC Get() const { return dc_; }
    const RECT& Area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_ = {};
    HDC dc_;
};

// A device context's settings (clip region, origins, modes, selections) as
// they are now; they come back at the end, whatever was changed meanwhile.
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDcState() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC dc_;
    int saved_;
};

// A mutex owned by this thread from a wait that got it until the end of the scope.
class MutexLock {
public:
    MutexLock(HANDLE mutex, DWORD timeoutMs) : mutex_(mutex) {
        const DWORD waited = mutex ? WaitForSingleObject(mutex, timeoutMs) : WAIT_FAILED;
        // An abandoned mutex is ours all the same: its last owner ended without letting go.
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~MutexLock() {
        if (held_) ReleaseMutex(mutex_);
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    bool Held() const { return held_; }

private:
    HANDLE mutex_;
    bool held_;
};

// An object selected into a device context; what was there before goes back at the end.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() {
        if (previous_) SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace win
#endif
