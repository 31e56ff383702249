// Escape pressed anywhere on the desktop, however briefly, whoever has the
// keyboard: a low-level keyboard hook tells the renderer's window of every
// press by a message, which the window latches. The hook lives on a thread of
// its own that does nothing but answer it: every program's keys wait on a
// low-level hook's answer, and the system removes a hook that keeps them
// waiting too long, so the hook must never wait on a frame being drawn.
#pragma once

#include <windows.h>

#include "common/handles.h"

namespace effect {

class EscapeWatch {
public:
    // Posted to the window for each press of Escape.
    static constexpr UINT kPressed = WM_APP + 1;

    EscapeWatch() = default;
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;
    ~EscapeWatch() { Stop(); }

    // Tells `window` of every press from now on. Where the hook cannot be had
    // (the failure is traced) the window's own keys and the key's state are
    // all the renderer reads.
    void Start(HWND window);
    // Removes the hook and ends its thread; safe to call again.
    void Stop();

private:
    static DWORD WINAPI Run(void* watch);

    HWND window_ = nullptr;
    win::KernelHandle hooked_;  // set once the hook's thread has tried its hook
    win::KernelHandle thread_;
    DWORD threadId_ = 0;
};

}  // namespace effect
