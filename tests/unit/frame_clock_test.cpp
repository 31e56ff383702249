#include "effect/frame_clock.h"

#include <gtest/gtest.h>

namespace {

using effect::FrameClock;

TEST(FrameClockTest, StepIsTheTimeSinceThePreviousStep) {
    FrameClock clock;
    clock.Start(1000, 5000);
    EXPECT_FLOAT_EQ(clock.Step(5250), 0.25f);  // first step counts from Start
    EXPECT_FLOAT_EQ(clock.Step(5260), 0.01f);
    EXPECT_EQ(clock.Step(5260), 0.0f);          // two paints in one tick
    EXPECT_DOUBLE_EQ(clock.ElapsedSeconds(), 0.26);
}

TEST(FrameClockTest, StepStaysExactAfterMonthsOfRunning) {
    const std::int64_t frequency = 10'000'000;           // 10 MHz, as Windows reports
    const std::int64_t frame = frequency / 60;           // 16.67 ms
    for (double days : {2.0, 90.0, 3650.0}) {
        SCOPED_TRACE(days);
        FrameClock clock;
        const std::int64_t start = 123'456'789;
        clock.Start(frequency, start);
        const std::int64_t late = start + std::int64_t(days * 86400) * frequency;
        clock.Step(late);
        EXPECT_FLOAT_EQ(clock.Step(late + frame), float(double(frame) / frequency));
    }
}

TEST(FrameClockTest, ZeroFrequencyGivesStepsOfZero) {
    FrameClock clock;
    clock.Start(0, 100);
    EXPECT_EQ(clock.Step(200), 0.0f);
    EXPECT_EQ(clock.ElapsedSeconds(), 0.0);
}

}  // namespace
