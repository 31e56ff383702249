// The effect's clock. Each frame's step is worked out from the 64-bit counter
// values themselves, not from a float32 running total, so the step stays exact
// however long the saver runs (a float32 total of seconds loses the 16 ms of a
// frame after about two days).
#pragma once

#include <cstdint>

namespace effect {

class FrameClock {
public:
    // frequency in counts per second; 0 (no counter) gives steps of 0.
    void Start(std::int64_t frequency, std::int64_t now);
    // Seconds since the previous step (or since Start), as the scene's float32 step.
    float Step(std::int64_t now);
    // Seconds from Start to the last step, rests left out.
    double ElapsedSeconds() const;

    // While the renderer rests nothing is drawn, and the time does not count:
    // the first step after Resume goes on from where the last one before Pause
    // left off, so the animation does not jump. Pausing twice keeps the first.
    void Pause(std::int64_t now);
    void Resume(std::int64_t now);

private:
    std::int64_t frequency_ = 0;
    std::int64_t startCount_ = 0;
    std::int64_t lastCount_ = 0;
    bool paused_ = false;
    std::int64_t pausedAt_ = 0;
};

}  // namespace effect
