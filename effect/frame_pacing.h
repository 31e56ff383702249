// How often the renderer draws: at most one frame per refresh of the primary
// monitor, every n-th refresh on a fast one so that the motion stays even,
// and at once whenever a frame took longer than its period. Plain counter
// arithmetic, so that the rule is the same whatever waits for the due time.
#pragma once

#include <cstdint>

namespace effect {

// A monitor's refresh (dmDisplayFrequency, in Hz) as a frame period: 0 and 1
// mean the hardware's default, taken as 60 Hz; above 75 Hz every n-th refresh,
// n the smallest whole number that brings the rate to 75 Hz or below.
struct FramePeriod {
    int refreshHz = 60;  // the refresh the period was made from
    int divisor = 1;     // frames are drawn on every divisor-th refresh
    double Seconds() const { return double(divisor) / double(refreshHz); }
    // The period in counts of a counter of `frequency` counts a second.
    std::int64_t Counts(std::int64_t frequency) const;
};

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

}  // namespace effect
