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

TEST(FrameClockTest, TimeSpentRestingDoesNotCount) {
    FrameClock clock;
    clock.Start(1000, 0);
    EXPECT_FLOAT_EQ(clock.Step(100), 0.1f);
    clock.Pause(110);
    clock.Pause(500);                           // still the same rest
    clock.Resume(60'110);                       // a minute locked
    EXPECT_FLOAT_EQ(clock.Step(60'130), 0.03f);  // 10 ms before the rest, 20 after
    EXPECT_DOUBLE_EQ(clock.ElapsedSeconds(), 0.13);
    clock.Resume(70'000);                       // not resting: nothing to take out
    EXPECT_FLOAT_EQ(clock.Step(70'030), 9.9f);   // a stall that is no rest still counts
}

TEST(FrameClockTest, RestBeforeTheStartCountsFromTheStart) {
    FrameClock clock;
    clock.Pause(10);       // told of the display before the scene was set up
    clock.Start(1000, 5000);
    clock.Resume(8000);
    EXPECT_FLOAT_EQ(clock.Step(8040), 0.04f);
}

}  // namespace
