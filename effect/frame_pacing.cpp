/*
 * Turns a refresh rate into a frame period and keeps the due time that holds back the next frame.
 */
#include "frame_pacing.h"

namespace effect {

namespace {
constexpr int kDefaultRefreshHz = 60;
constexpr int kHighestFrameRate = 75;
}  // namespace

std::int64_t FramePeriod::Counts(std::int64_t frequency) const {
    if (frequency <= 0) return 0;
    return std::int64_t(double(frequency) * Seconds() + 0.5);
}

FramePeriod PeriodForRefresh(int refreshHz) {
    FramePeriod period;
    period.refreshHz = refreshHz > 1 ? refreshHz : kDefaultRefreshHz;
    // Division rounded up: 144 Hz gives 218 / 75 = 2, so 72 frames a second.
    period.divisor = (period.refreshHz + kHighestFrameRate - 1) / kHighestFrameRate;
    return period;
}

std::int64_t FramePacer::Wait(std::int64_t now) const {
    if (period_ <= 0 || !started_ || now >= due_) return 0;
    return due_ - now;
}

void FramePacer::Begin(std::int64_t now) {
    // With period 100 and due_ 1000, a frame at 1050 sets 1100; one at 1100 restarts with 1200.
    if (started_ && due_ + period_ > now) {
        due_ += period_;  // on the grid, however late within the period this one began
        return;
    }
    started_ = true;
    due_ = now + period_;
}

}  // namespace effect
