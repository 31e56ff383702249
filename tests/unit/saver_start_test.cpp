#include <gtest/gtest.h>

#include "host/saver/saver_start.h"

namespace {

// The saver's start as it runs: a capture and snapshot write that take long
// (a large screen, a slow disk) leave the renderer its whole grace time.
TEST(SaverStartTest, TheGraceCountsFromTheRenderersStartNotTheSavers) {
    struct SlowSteps final : saver::StartSteps {
        double now = 100.0;
        std::vector<std::string> done;
        void WriteSnapshot() override {
            now += 8.0;
            done.push_back("snapshot");
        }
        void StartRenderer() override {
            now += 0.5;
            done.push_back("renderer");
        }
        void StartMusic() override {
            now += 3.0;  // a CD drive that spins up
            done.push_back("music");
        }
        double SecondsNow() override { return now; }
    } steps;
    saver::RendererWatch watch;
    saver::StartRun(steps, watch);
    EXPECT_EQ(steps.done, (std::vector<std::string>{"snapshot", "renderer", "music"}));
    // 108.5: the renderer started; 9.9 s later its window may still come.
    EXPECT_FALSE(watch.ShouldEnd(false, false, 118.4)) << "the grace was used up before the renderer started";
    EXPECT_TRUE(watch.ShouldEnd(false, false, 118.5));
}

}  // namespace
