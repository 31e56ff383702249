#include <gtest/gtest.h>

#include "host/saver/renderer_watch.h"

namespace {

TEST(RendererWatchTest, EndsOnlyAfterTheWindowWasSeenAndHasGone) {
    saver::RendererWatch watch;
    watch.RendererStarted(100.0);
    EXPECT_FALSE(watch.ShouldEnd(false, false, 100.5)) << "a slow start must not end the run";
    EXPECT_FALSE(watch.ShouldEnd(false, false, 109.5));
    EXPECT_FALSE(watch.ShouldEnd(true, false, 110.0));
    EXPECT_FALSE(watch.ShouldEnd(true, false, 5000.0));
    EXPECT_TRUE(watch.ShouldEnd(false, false, 5000.5)) << "seen, now gone";
}

TEST(RendererWatchTest, EndsWhenTheRendererNeverShowsAWindow) {
    saver::RendererWatch ended;
    ended.RendererStarted(100.0);
    EXPECT_TRUE(ended.ShouldEnd(false, true, 100.5)) << "its process has ended (or never started)";
    // The grace counts from the renderer's start, however long the saver took before it.
    saver::RendererWatch silent;
    silent.RendererStarted(100.0);
    EXPECT_FALSE(silent.ShouldEnd(false, false, 109.9));
    EXPECT_TRUE(silent.ShouldEnd(false, false, 110.0)) << "no window within the grace time";
}

TEST(RendererWatchTest, AnotherProgramsWindowOfTheSameTitleDoesNotOutliveTheRenderer) {
    for (const double endsAt : {100.5, 109.0, 5000.0}) {
        saver::RendererWatch watch;
        watch.RendererStarted(100.0);
        EXPECT_FALSE(watch.ShouldEnd(true, false, endsAt - 0.5));
        EXPECT_TRUE(watch.ShouldEnd(true, true, endsAt)) << "its process has ended at " << endsAt;
    }
}

}  // namespace
