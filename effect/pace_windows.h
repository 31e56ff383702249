// The window side of the pace (pace_rule.h): what the system says of the
// primary monitor's refresh, the swap control that asks a window's swaps to
// wait for the blank, and the wait for the next frame's due time that any
// message cuts short.
#pragma once

#include <windows.h>
#include <dwmapi.h>

#include <cstdint>

#include "common/handles.h"
#include "common/late_library.h"
#include "effect/pace_rule.h"
#include "effect/surface.h"

namespace effect {

// The primary monitor's refresh as each source gives it: the display path's
// target rate, the compositor's rate and the current mode's whole number.
RefreshSources PrimaryRefreshSources();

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
// Where the system refuses a high-resolution timer (before Windows 10 1803),
// the plain one would tick only every 15.6 ms: the system's timer is asked to
// tick every millisecond for as long as this wait lives, and no longer.
class FrameWait {
public:
    FrameWait();
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;
    ~FrameWait();

    // Waits at most `counts` of a counter of `frequency` counts a second.
    void ForMessagesOr(std::int64_t counts, std::int64_t frequency) const;
    // Whether the system's timer was made finer for the plain timer.
    bool FinerClock() const { return finerClock_; }

private:
    win::KernelHandle timer_;
    win::LateLibrary winmm_{L"winmm.dll"};
    bool finerClock_ = false;
};

// The pace of one run: the refresh it follows, whether the blank or the
// timer leads, the swap interval that asks for it on each window, the grid,
// and the wait.
class Pace {
public:
    explicit Pace(std::int64_t frequency);

    // Looks up the swap control; while the context is current.
    void LoadSwapControl() { swapControl_.Load(); }
    // Reads the primary's refresh again; a change tries the blank anew.
    void Follow();
    // The monitors changed or drawing resumes after a rest: the grid starts
    // again and the blank is tried anew (every window's interval with it).
    void Restart() { rule_.Restart(); }

    // Gives the surface the context is current on the swap interval the beat
    // wants for it, where it has another (a new window has none yet).
    void KeepInterval(Surface& surface) const;

    // Counts until the next frame is due (0: now), and the wait for it that a message cuts short.
    std::int64_t Wait(std::int64_t now) const { return rule_.Wait(now); }
    void WaitForFrameOrMessage(std::int64_t counts) const { wait_.ForMessagesOr(counts, frequency_); }
    void FrameBegun(std::int64_t now) { rule_.FrameBegun(now); }
    // The paced window's swap came back at `now`; the beat may change, and
    // with it the intervals the windows are to have.
    void Swapped(std::int64_t now);

private:
    std::optional<RefreshRate> CompositionRate();

    std::int64_t frequency_;
    PaceRule rule_;
    win::LateLibrary dwmapi_{L"dwmapi.dll"};
    win::LateFunction<decltype(&DwmGetCompositionTimingInfo)> compositionTiming_{dwmapi_, "DwmGetCompositionTimingInfo"};
    SwapControl swapControl_;
    FrameWait wait_;
};

}  // namespace effect
