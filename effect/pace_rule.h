// How often the renderer draws, as plain rules over counter values, so that
// they are the same whatever waits: at most one frame per refresh of the
// primary monitor, every n-th refresh on a fast one so that the motion stays
// even, and at once whenever a frame took longer than its period.
//
// The refresh is read exactly, as a ratio: a 59.94 Hz display drawn to a
// 59 Hz grid shows one frame twice about once a second. Where the display's
// vertical blank holds the swaps back, the swaps set the beat; where swaps
// come back at once (no vertical sync: a virtual screen, some drivers, a
// remote session's software OpenGL), a timer's grid of whole periods does.
// Which of the two leads is read from the swaps themselves, not from what a
// driver claims.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace effect {

// A refresh rate as the system gives it: numerator / denominator Hz
// (59.94 Hz is 60000 / 1001).
struct RefreshRate {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
    double Hz() const { return denominator ? double(numerator) / double(denominator) : 0; }
    // A rate a display can have; anything else is a driver's nonsense or "not known".
    bool Plausible() const;
    bool operator==(const RefreshRate& other) const {
        return numerator == other.numerator && denominator == other.denominator;
    }
};

// What the system says of the primary monitor's refresh, the best source first.
struct RefreshSources {
    std::optional<RefreshRate> displayPath;  // the display path's target rate (QueryDisplayConfig)
    std::optional<RefreshRate> composition;  // the compositor's rate (DwmGetCompositionTimingInfo)
    int wholeHz = 0;                         // the mode's whole number (dmDisplayFrequency); 0 or 1: not said
};

// The first plausible source. A whole number alone that stands for a rate of
// the 1000/1001 family (23, 29, 59, 119, 143: what 23.976, 29.97, 59.94, 119.88
// and 143.86 Hz read when the fraction is dropped) is read as that rate, as
// media players read it. Nothing plausible: 60 Hz.
RefreshRate ExactRefresh(const RefreshSources& sources);

// A refresh as a frame period: above 75 Hz every n-th refresh, n the smallest
// whole number that brings the rate to 75 Hz or below.
struct FramePeriod {
    RefreshRate refresh{60, 1};  // the refresh the period was made from
    int divisor = 1;             // frames are drawn on every divisor-th refresh
    double Seconds() const { return double(divisor) * double(refresh.denominator) / double(refresh.numerator); }
    double RefreshSeconds() const { return double(refresh.denominator) / double(refresh.numerator); }
    // The period in counts of a counter of `frequency` counts a second.
    std::int64_t Counts(std::int64_t frequency) const;
};

FramePeriod PeriodForRefresh(const RefreshRate& refresh);
// A whole number of hertz, as a mode gives it without a fraction (0 and 1: 60 Hz).
FramePeriod PeriodForRefresh(int refreshHz);

// Due times on a grid of whole periods from the first frame, so that waking a
// little late does not push every later frame back; a frame begun a whole
// period or more late starts the grid again from itself rather than drawing
// the missed frames in a burst. A frame longer than its period is followed
// by the next at once.
class FramePacer {
public:
    // The period in counts; 0 draws as fast as frames come.
    void SetPeriod(std::int64_t period) { period_ = period; }
    std::int64_t Period() const { return period_; }
    // Counts from `now` until the next frame is due; 0 when it is due now.
    std::int64_t Wait(std::int64_t now) const;
    // A frame begins at `now`: the next is due a period after this one's due time.
    void Begin(std::int64_t now);
    // Drawing stopped (a rest): the next frame begins a new grid.
    void Forget() { started_ = false; }

private:
    std::int64_t period_ = 0;
    std::int64_t due_ = 0;
    bool started_ = false;
};

// What sets the beat of the frames.
enum class Beat {
    kBlank,  // the swaps wait for the vertical blank; nothing else waits
    kTimer,  // swaps come back at once; a timer's grid paces the frames
};

// Which beat leads, read from the paced window's swaps. After a try of the
// blank (at the start, and again after a change of the monitors, of the
// refresh or a rest), the swaps are asked to wait for the blank and drawn
// without a timer for a few frames: where they are held back (most come a
// frame period or more apart, though drawn without a wait) the blank leads,
// else the timer. While the blank leads, swaps that come back sooner than the
// display can show them hand the beat to the timer. A late swap now and then
// (a busy machine) tells nothing: it is late whichever leads.
class BeatChoice {
public:
    static constexpr int kFrames = 8;  // the swaps a choice is made from

    // Tries the blank again from the next swap on.
    void TryTheBlank();
    // A swap of the paced window ended `sinceLastSwap` seconds after the one
    // before, frames due every `frameSeconds`. True when the beat changed.
    bool Swapped(double sinceLastSwap, double frameSeconds);
    // The beat now; the blank while it is being tried.
    Beat Current() const { return trying_ || blank_ ? Beat::kBlank : Beat::kTimer; }
    bool Trying() const { return trying_; }

private:
    bool HeldBack(double frameSeconds) const;

    bool trying_ = true;
    bool blank_ = false;
    std::vector<double> recent_;  // the last swaps' spacing, oldest first
};

// The whole pace of one run: the refresh it follows, the period and grid
// made from it, and the beat. Times are counts of the performance counter.
class PaceRule {
public:
    explicit PaceRule(std::int64_t frequency) : frequency_(frequency) {}

    // Follows the primary's refresh; true when it changed, and with it the
    // beat is tried anew.
    bool Follow(const RefreshSources& sources);
    // Draws as fast as frames come (the benchmark's raw speed): no grid, no blank.
    void DrawUnpaced();
    const FramePeriod& Period() const { return period_; }
    Beat CurrentBeat() const { return unpaced_ ? Beat::kTimer : beat_.Current(); }
    // The blank is being tried: the beat is not chosen yet.
    bool Trying() const { return !unpaced_ && beat_.Trying(); }

    // The swap interval of a window: the paced window (the primary's) waits for
    // every divisor-th blank while the blank leads; every other window, and
    // every window while the timer leads, swaps at once, since one context that
    // drew them in turn would otherwise wait once per window.
    int IntervalFor(bool paced) const;
    // Counts from `now` until the next frame is due; 0 when due (always while the blank leads).
    std::int64_t Wait(std::int64_t now) const;
    void FrameBegun(std::int64_t now);
    // The paced window's swap came back at `now`; true when the beat changed
    // (the windows' intervals are then set anew).
    bool Swapped(std::int64_t now);
    // The monitors changed, or drawing resumes after a rest: the grid starts
    // again and the blank is tried anew.
    void Restart();

private:
    std::int64_t frequency_;
    bool unpaced_ = false;
    bool followed_ = false;
    RefreshRate refresh_;
    FramePeriod period_;
    FramePacer pacer_;
    BeatChoice beat_;
    std::optional<std::int64_t> lastSwap_;
};

}  // namespace effect
