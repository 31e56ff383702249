#include "effect/frame_clock.h"

namespace effect {

void FrameClock::Start(std::int64_t frequency, std::int64_t now) {
    frequency_ = frequency;
    startCount_ = now;
    lastCount_ = now;
    // A rest that began before the clock started counts from here.
    if (paused_) pausedAt_ = now;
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

void FrameClock::Pause(std::int64_t now) {
    if (paused_) return;
    paused_ = true;
    pausedAt_ = now;
}

void FrameClock::Resume(std::int64_t now) {
    if (!paused_) return;
    paused_ = false;
    // The rest is taken out of the time line: both marks move by its length.
    const std::int64_t rest = now - pausedAt_;
    startCount_ += rest;
    lastCount_ += rest;
}

}  // namespace effect
