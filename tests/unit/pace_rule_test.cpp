#include "effect/pace_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace effect {
// Failures name the beat.
void PrintTo(Beat beat, std::ostream* out) { *out << (beat == Beat::kBlank ? "the blank" : "the timer"); }
}  // namespace effect

namespace {

using effect::FramePacer;
using effect::PeriodForRefresh;

TEST(PaceRuleTest, PeriodFromTheRefresh) {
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
        {100000, 1, 60},      // nonsense: no display refreshes that fast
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
TEST(PaceRuleTest, DueTimesKeepToTheirGrid) {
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

TEST(PaceRuleTest, EarlyAskersWaitForTheDueTime) {
    FramePacer pacer;
    pacer.SetPeriod(16);
    pacer.Begin(1000);
    EXPECT_EQ(pacer.Wait(1001), 15);
    EXPECT_EQ(pacer.Wait(1015), 1);
    EXPECT_EQ(pacer.Wait(1016), 0);
}

TEST(PaceRuleTest, UnpacedAndAfterARestFramesAreNotHeld) {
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

TEST(PaceRuleTest, ANewPeriodTakesEffectFromTheNextFrame) {
    FramePacer pacer;
    pacer.SetPeriod(16);
    pacer.Begin(0);
    pacer.SetPeriod(8);  // the mode changed to a faster refresh
    EXPECT_EQ(pacer.Wait(10), 6);
    pacer.Begin(16);
    EXPECT_EQ(pacer.Wait(16), 8);
}


using effect::Beat;
using effect::BeatChoice;
using effect::ExactRefresh;
using effect::PaceRule;
using effect::RefreshRate;
using effect::RefreshSources;

TEST(PaceRuleTest, TheExactRefreshComesFromTheBestSourceThatMakesSense) {
    const RefreshRate ntsc{60000, 1001};
    const RefreshRate fast{143856, 1000};
    struct Row {
        const char* what;
        RefreshSources sources;
        RefreshRate exact;
    };
    const Row rows[] = {
        {"every source", {ntsc, RefreshRate{59940, 1000}, 59}, ntsc},
        {"no display path: the compositor's", {std::nullopt, fast, 143}, fast},
        {"the whole number alone", {std::nullopt, std::nullopt, 75}, {75, 1}},
        {"no source at all", {std::nullopt, std::nullopt, 0}, {60, 1}},
        {"the hardware's default", {std::nullopt, std::nullopt, 1}, {60, 1}},
        // A whole number with its fraction dropped reads as its 1000/1001 rate.
        {"23 is film's 23.976", {std::nullopt, std::nullopt, 23}, {24000, 1001}},
        {"29", {std::nullopt, std::nullopt, 29}, {30000, 1001}},
        {"59", {std::nullopt, std::nullopt, 59}, {60000, 1001}},
        {"119", {std::nullopt, std::nullopt, 119}, {120000, 1001}},
        {"143", {std::nullopt, std::nullopt, 143}, {144000, 1001}},
        {"60 is 60", {std::nullopt, std::nullopt, 60}, {60, 1}},
        {"144 is 144", {std::nullopt, std::nullopt, 144}, {144, 1}},
        // Whole numbers from the display path are what it says: it has the fraction to give.
        {"a path's 59 / 1", {RefreshRate{59, 1}, std::nullopt, 59}, {59, 1}},
        // Nonsense from a source passes to the next.
        {"a path's 0 / 0 (not known)", {RefreshRate{0, 0}, ntsc, 59}, ntsc},
        {"a path's n / 0", {RefreshRate{60, 0}, std::nullopt, 59}, ntsc},
        {"a compositor's 0 / 1", {std::nullopt, RefreshRate{0, 1}, 60}, {60, 1}},
        {"a path's 1 Hz", {RefreshRate{1, 1}, std::nullopt, 60}, {60, 1}},
        {"a path's 4 GHz", {RefreshRate{0xFFFFFFFF, 1}, std::nullopt, 144}, {144, 1}},
        {"a negative whole number", {std::nullopt, std::nullopt, -60}, {60, 1}},
        {"a whole number of 100000", {std::nullopt, std::nullopt, 100000}, {60, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RefreshRate exact = ExactRefresh(row.sources);
        EXPECT_EQ(exact.numerator, row.exact.numerator);
        EXPECT_EQ(exact.denominator, row.exact.denominator);
    }
}

TEST(PaceRuleTest, APeriodFromAFractionalRefreshKeepsTheFraction) {
    const effect::FramePeriod ntsc = effect::PeriodForRefresh(RefreshRate{60000, 1001});
    EXPECT_EQ(ntsc.divisor, 1);
    EXPECT_NEAR(ntsc.Seconds(), 1001.0 / 60000, 1e-12);
    EXPECT_EQ(ntsc.Counts(10'000'000), 166'833);  // a 59 Hz grid would be 169'492
    const effect::FramePeriod fast = effect::PeriodForRefresh(RefreshRate{144000, 1001});
    EXPECT_EQ(fast.divisor, 2);
    EXPECT_NEAR(1 / fast.Seconds(), 71.928, 1e-3);
    EXPECT_NEAR(fast.RefreshSeconds(), 1001.0 / 144000, 1e-12);
    EXPECT_EQ(effect::PeriodForRefresh(RefreshRate{75, 1}).divisor, 1);
    EXPECT_EQ(effect::PeriodForRefresh(RefreshRate{0, 0}).refresh.numerator, 60u);
}

// The spacing of the paced window's swaps, in milliseconds, after the blank is
// tried: which beat leads then. A display of 59.94 Hz (16.683 ms a refresh).
TEST(PaceRuleTest, TheBeatIsReadFromTheSwaps) {
    const double refresh = 1001.0 / 60000;
    struct Row {
        const char* what;
        std::vector<double> spacingMs;
        Beat beat;
    };
    const Row rows[] = {
        {"swaps wait for every blank", std::vector<double>(8, 16.683), Beat::kBlank},
        {"woken a little late now and then", {16.8, 16.6, 16.683, 16.9, 16.5, 16.683, 16.7, 16.683}, Beat::kBlank},
        {"a slow frame now and then waits for the next blank", {16.683, 33.37, 16.683, 16.683, 33.37, 16.683, 16.683, 16.683},
         Beat::kBlank},
        {"too slow for every blank, but on the blanks", std::vector<double>(8, 33.37), Beat::kBlank},
        {"swaps come back at once (no vertical sync)", std::vector<double>(8, 4.4), Beat::kTimer},
        // Drawn at once either way: the blank may lead until the frames come faster.
        {"slower than the refresh, off the blanks", {25, 21, 30, 27, 22, 40, 24, 26}, Beat::kBlank},
        {"a busy machine wakes late, on a display that holds the swaps",
         {16.683, 23.1, 10.3, 16.683, 16.683, 19.0, 14.4, 16.683}, Beat::kBlank},
        {"mostly at once, a late wake now and then", {4.4, 4.4, 17.0, 4.4, 4.4, 20.0, 4.4, 4.4}, Beat::kTimer},
        // Each swap seen late is followed by one on the next blank, seen that much sooner.
        {"seen late three times in eight, on a display that holds the swaps",
         {20.0, 13.37, 16.683, 20.5, 12.87, 16.683, 21.0, 12.37}, Beat::kBlank},
        {"at once, with stalls now and then", {4.4, 30.0, 4.4, 4.4, 30.0, 4.4, 4.4, 30.0}, Beat::kTimer},
        {"a 59 Hz grid against a 59.94 Hz display", std::vector<double>(8, 16.95), Beat::kBlank},
        // The upload's stall tells nothing: the next eight decide.
        {"a stall first", {300, 4.4, 4.4, 4.4, 4.4, 4.4, 4.4, 4.4, 4.4}, Beat::kTimer},
        {"too few to tell: still trying the blank", std::vector<double>(7, 4.4), Beat::kBlank},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BeatChoice choice;
        for (double ms : row.spacingMs) choice.Swapped(ms / 1000, refresh);
        EXPECT_EQ(choice.Current(), row.beat);
    }
}

TEST(PaceRuleTest, TheBlankGivesWayWhenItsSwapsStopWaitingAndIsTriedAgainOnlyWhenAsked) {
    const double refresh = 1.0 / 60;
    BeatChoice choice;
    for (int i = 0; i < BeatChoice::kFrames; ++i) EXPECT_FALSE(choice.Swapped(refresh, refresh));
    ASSERT_EQ(choice.Current(), Beat::kBlank);
    EXPECT_FALSE(choice.Trying());
    // A driver that stops holding the swaps back (a remote session began).
    bool changed = false;
    for (int i = 0; i < BeatChoice::kFrames && !changed; ++i) changed = choice.Swapped(0.004, refresh);
    EXPECT_TRUE(changed);
    EXPECT_EQ(choice.Current(), Beat::kTimer);
    // Under the timer the swaps are not read: only a new try brings the blank back.
    for (int i = 0; i < 3 * BeatChoice::kFrames; ++i) EXPECT_FALSE(choice.Swapped(refresh, refresh));
    EXPECT_EQ(choice.Current(), Beat::kTimer);
    choice.TryTheBlank();
    EXPECT_EQ(choice.Current(), Beat::kBlank);
    for (int i = 0; i < BeatChoice::kFrames; ++i) choice.Swapped(refresh, refresh);
    EXPECT_EQ(choice.Current(), Beat::kBlank);
}

// A run of the rule at 60 Hz on a 1000 Hz counter.
TEST(PaceRuleTest, EachWindowHasTheIntervalOfTheBeatAndOnlyTheTimerWaits) {
    PaceRule pace(1000);
    EXPECT_TRUE(pace.Follow({std::nullopt, std::nullopt, 120}));
    EXPECT_FALSE(pace.Follow({std::nullopt, std::nullopt, 120}));  // nothing new
    EXPECT_EQ(pace.Period().divisor, 2);
    // Trying the blank: the paced window waits for every second blank, the others never.
    EXPECT_EQ(pace.IntervalFor(true), 2);
    EXPECT_EQ(pace.IntervalFor(false), 0);
    pace.FrameBegun(0);
    EXPECT_EQ(pace.Wait(1), 0);  // the swaps hold the frames back, not the loop
    // Swaps come back at once: the timer takes the beat, and every window swaps at once.
    bool changed = false;
    for (std::int64_t at = 0; at <= 20 && !changed; at += 2) changed = pace.Swapped(at);
    EXPECT_TRUE(changed);
    EXPECT_EQ(pace.CurrentBeat(), Beat::kTimer);
    EXPECT_EQ(pace.IntervalFor(true), 0);
    pace.FrameBegun(100);
    EXPECT_EQ(pace.Wait(101), 16);  // 60 frames a second: 16.7 counts of 1000
    // A change of the monitors tries the blank again.
    pace.Restart();
    EXPECT_EQ(pace.CurrentBeat(), Beat::kBlank);
    EXPECT_EQ(pace.IntervalFor(true), 2);
    // A new refresh is followed, and tried anew.
    EXPECT_TRUE(pace.Follow({effect::RefreshRate{60000, 1001}, std::nullopt, 60}));
    EXPECT_EQ(pace.Period().divisor, 1);
    EXPECT_EQ(pace.IntervalFor(true), 1);
}

TEST(PaceRuleTest, UnpacedNothingWaitsAndEveryWindowSwapsAtOnce) {
    PaceRule pace(1000);
    pace.DrawUnpaced();
    pace.Follow({std::nullopt, std::nullopt, 60});
    EXPECT_EQ(pace.CurrentBeat(), Beat::kTimer);
    EXPECT_EQ(pace.IntervalFor(true), 0);
    pace.FrameBegun(0);
    EXPECT_EQ(pace.Wait(1), 0);
    for (std::int64_t at = 0; at < 200; at += 17) EXPECT_FALSE(pace.Swapped(at));
}

}  // namespace
