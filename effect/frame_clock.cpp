#include "frame_clock.h"

namespace effect {

void FrameClock::Start(std::int64_t frequency, std::int64_t now) {
    frequency_ = frequency;
    startCount_ = now;
    lastCount_ = now;
}

float FrameClock::Step(std::int64_t now) {
    const std::int64_t counts = now - lastCount_;
    lastCount_ = now;
    if (frequency_ <= 0) return 0;
    return float(double(counts) / double(frequency_));
}

double FrameClock::ElapsedSeconds() const {
    if (frequency_ <= 0) return 0;
    return double(lastCount_ - startCount_) / double(frequency_);
}

}  // namespace effect
