// The window side of pacing (frame_pacing.h): the primary monitor's refresh,
// vertical sync where the driver offers it, and the wait for the next frame's
// due time that any message cuts short.
#pragma once

#include <windows.h>

#include <cstdint>

#include "../common/handles.h"
#include "frame_pacing.h"

namespace effect {

// The primary monitor's refresh in Hz as its current mode gives it; 0 or 1
// (the hardware's default) when it says nothing better.
int PrimaryRefreshHz();

// WGL_EXT_swap_control, where the current context's driver offers it.
class SwapControl {
public:
    // Looks the extension up; needs a current context.
    void Load();
    // Asks for swaps every `interval` refreshes for the window the context is
    // current on; nothing where the extension is missing.
    void Set(int interval) const;

private:
    using SwapInterval = BOOL(WINAPI*)(int);
    SwapInterval setInterval_ = nullptr;
};

// Waits until the next frame is due or a message comes, whichever is first:
// a high-resolution waitable timer waited on with the message queue, so that
// keys, WM_CLOSE and the system's notifications are served during the wait.
class FrameWait {
public:
    FrameWait();
    // Waits at most `counts` of a counter of `frequency` counts a second.
    void ForMessagesOr(std::int64_t counts, std::int64_t frequency) const;

private:
    win::KernelHandle timer_;
};

}  // namespace effect
