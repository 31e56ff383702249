#include "effect/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using effect::FramePacer;
using effect::PeriodForRefresh;

TEST(FramePacingTest, PeriodFromTheRefresh) {
    struct Row {
        int refreshHz;
        int divisor;
        double framesPerSecond;
    };
    const Row rows[] = {
        {0, 1, 60},           // the hardware's default (Xvfb says 0)
        {1, 1, 60},           // also the default, as GetDeviceCaps(VREFRESH) says it
        {-5, 1, 60},          // nonsense from a driver
        {59, 1, 59},
        {60, 1, 60},
        {75, 1, 75},          // the highest rate drawn on every refresh
        {100, 2, 50},
        {120, 2, 60},
        {144, 2, 72},
        {165, 3, 55},
        {240, 4, 60},
        {100000, 1334, 100000.0 / 1334},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.refreshHz);
        const effect::FramePeriod period = PeriodForRefresh(row.refreshHz);
        EXPECT_EQ(period.divisor, row.divisor);
        EXPECT_NEAR(1.0 / period.Seconds(), row.framesPerSecond, 1e-9);
        EXPECT_LE(1.0 / period.Seconds(), 75.0);
    }
    EXPECT_EQ(PeriodForRefresh(60).Counts(10'000'000), 166'667);  // 10 MHz, as Windows counts
    EXPECT_EQ(PeriodForRefresh(60).Counts(0), 0);                 // no counter: not paced
}

// Frames begun at the given moments (counts of a 1000 Hz counter, a period of
// 16): the wait each one sees first, and the due time of the next.
TEST(FramePacingTest, DueTimesKeepToTheirGrid) {
    struct Row {
        const char* what;
        std::vector<std::int64_t> begun;  // after the first at 0
        std::int64_t lastWait;           // what the last one waited, asked when it was begun
        std::int64_t nextDue;            // the frame after the last may begin then
    };
    const Row rows[] = {
        {"on time", {16, 32, 48}, 0, 64},
        // Woken 5 late: the next is still due on the grid, not 16 after the late one.
        {"a little late", {16, 37}, 0, 48},
        {"late every time", {21, 37, 53}, 0, 64},
        // A stall of three periods: no burst of the missed frames, a new grid.
        {"very late", {16, 90}, 0, 106},
        // Drawing takes 24 of every 16: frames follow one another at once.
        {"longer than the period", {24, 48, 72}, 0, 80},
        {"exactly a period late", {16, 48}, 0, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FramePacer pacer;
        pacer.SetPeriod(16);
        EXPECT_EQ(pacer.Wait(0), 0);  // the first frame is never held
        pacer.Begin(0);
        std::int64_t waited = -1;
        for (std::int64_t at : row.begun) {
            waited = pacer.Wait(at);
            pacer.Begin(at);
        }
        EXPECT_EQ(waited, row.lastWait);
        const std::int64_t now = row.begun.back();
        EXPECT_EQ(pacer.Wait(now), row.nextDue - now);
        EXPECT_EQ(pacer.Wait(row.nextDue), 0);
    }
}

TEST(FramePacingTest, EarlyAskersWaitForTheDueTime) {
    FramePacer pacer;
    pacer.SetPeriod(16);
    pacer.Begin(1000);
    EXPECT_EQ(pacer.Wait(1001), 15);
    EXPECT_EQ(pacer.Wait(1015), 1);
    EXPECT_EQ(pacer.Wait(1016), 0);
}

TEST(FramePacingTest, UnpacedAndAfterARestFramesAreNotHeld) {
    FramePacer unpaced;
    unpaced.Begin(0);
    EXPECT_EQ(unpaced.Wait(1), 0);

    FramePacer pacer;
    pacer.SetPeriod(16);
    pacer.Begin(0);
    pacer.Forget();  // a rest began at 5 and ended at 7
    EXPECT_EQ(pacer.Wait(7), 0);
    pacer.Begin(7);
    EXPECT_EQ(pacer.Wait(8), 15);
}

TEST(FramePacingTest, ANewPeriodTakesEffectFromTheNextFrame) {
    FramePacer pacer;
    pacer.SetPeriod(16);
    pacer.Begin(0);
    pacer.SetPeriod(8);  // the mode changed to a faster refresh
    EXPECT_EQ(pacer.Wait(10), 6);
    pacer.Begin(16);
    EXPECT_EQ(pacer.Wait(16), 8);
}

}  // namespace
