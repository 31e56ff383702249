// A simulated vertical blank, for the renderer's benchmark build only: the
// machines the benchmark and the tests run on have none (Xvfb's swaps come
// back at once). With VELMORA_BENCH_VBLANK_HZ set (a decimal, 59.94), a
// display of that rate is simulated from the first swap on: a window whose
// swap interval is n waits after its swap for the n-th blank to come, as a
// driver that keeps to vertical sync does, and one whose interval is 0 shows
// its frame at the next blank without waiting. For the paced window the blanks
// are counted, and those that showed no new frame where one was due (every
// blank at an interval of 1, every n-th at n): what a viewer sees as a hitch.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/contract_names.h"
#include "common/handles.h"

namespace bench {

class SimulatedBlank {
public:
    static constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

    SimulatedBlank() : hz_(RateHz()) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        frequency_ = double(frequency.QuadPart);
        timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
    }

    // The simulated display's rate; 0 when none is simulated.
    static double RateHz() {
        char text[32];
        const DWORD length = GetEnvironmentVariableA(contract::bench_variable::kVblankHz, text, sizeof text);
        const double hz = length > 0 && length < sizeof text ? std::atof(text) : 0;
        return hz > 0 ? hz : 0;
    }
    bool InEffect() const { return hz_ > 0; }

    // After a window's swap with its interval; only the paced window's frames are counted.
    void Swapped(int interval, bool paced) {
        if (!InEffect()) return;
        const double now = Now();
        if (!started_) {
            started_ = true;
            origin_ = now;
        }
        // The blank that shows the frame: the next one, or the interval-th for a waiting swap.
        const std::int64_t next = std::int64_t(std::floor((now - origin_) * hz_)) + 1;
        const std::int64_t shown = next + (interval > 1 ? interval - 1 : 0);
        if (interval > 0) WaitUntil(origin_ + double(shown) / hz_);
        if (paced && counting_) Count(shown, interval > 1 ? interval : 1);
    }

    // From the next swap on, the paced window's blanks are counted.
    void StartCounting() { counting_ = true; }
    // The blanks from the first counted frame's to the last's, and those among
    // them on which a new frame was due and the one before showed again.
    std::int64_t Blanks() const { return counted_ ? last_ - first_ + 1 : 0; }
    std::int64_t Repeated() const { return counted_ ? (last_ - first_) / every_ + 1 - withNewFrame_ : 0; }

private:
    double Now() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return double(now.QuadPart) / frequency_;
    }

    // Most of the way on the timer, the last stretch spinning: a blank is a moment.
    void WaitUntil(double at) {
        constexpr double kSpin = 0.0015;
        const double left = at - Now();
        if (left > kSpin && timer_) {
            LARGE_INTEGER due;
            due.QuadPart = -LONGLONG((left - kSpin) * 1e7);
            if (SetWaitableTimer(timer_.Get(), &due, 0, nullptr, nullptr, FALSE))
                WaitForSingleObject(timer_.Get(), INFINITE);
        }
        while (Now() < at) YieldProcessor();
    }

    void Count(std::int64_t shown, int every) {
        every_ = every;
        if (!counted_) {
            counted_ = true;
            first_ = shown;
        } else if (shown == last_) {
            return;  // two frames in one blank: the display shows the later
        }
        last_ = shown;
        ++withNewFrame_;
    }

    double hz_;
    double frequency_ = 1;
    win::KernelHandle timer_;
    bool started_ = false;
    double origin_ = 0;
    bool counting_ = false;
    bool counted_ = false;
    std::int64_t first_ = 0;
    std::int64_t last_ = 0;
    std::int64_t withNewFrame_ = 0;
    int every_ = 1;  // a new frame is due every this many blanks
};

}  // namespace bench
