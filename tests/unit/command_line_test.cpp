#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/arguments.h"
#include "host/preview/preview_geometry.h"
#include "host/saver/renderer_watch.h"
#include "host/saver/saver_start.h"
#include "host/startup/command_line.h"

namespace {

using RunKind = startup::Run;

TEST(StartupTest, ArgumentsFollowTheProgramName) {
    const struct { const wchar_t* line; const wchar_t* args; } cases[] = {
        {L"\"C:\\Program Files\\Velmora.scr\" /s", L"/s"},
        {L"C:\\Velmora\\Velmora.scr  /p 650", L"/p 650"},
        {L"Velmora.scr", L""},
        {L"\"C:\\a b\\Velmora.scr\"", L""},
        {L"\"C:\\a b\\Velmora.scr\"/c", L"/c"},
    };
    for (const auto& c : cases) EXPECT_EQ(velmora::ArgumentsOf(c.line), c.args) << c.line;
}

TEST(StartupTest, ModeTable) {
    const struct {
        const wchar_t* args;
        RunKind run;
        bool hidesCursor;
        std::int32_t previewParent;
    } cases[] = {
        {L"/s", RunKind::Saver, true, 0},        {L"/S", RunKind::Saver, true, 0},
        {L"-s", RunKind::Saver, true, 0},        {L"", RunKind::Saver, false, 0},
        {L"/p 650", RunKind::Preview, false, 650}, {L"/P:650", RunKind::Preview, false, 650},
        {L"/p650", RunKind::Preview, false, 50},  {L"/p", RunKind::Preview, false, 0},
        {L"/p abc", RunKind::Preview, false, 0},  {L"/p 99999999999", RunKind::Preview, false, 0},
        {L"/c", RunKind::Settings, false, 0},     {L"/c:980", RunKind::Settings, false, 0},
        {L"/a", RunKind::End, false, 0},          {L"x", RunKind::End, false, 0},
        {L"/x", RunKind::End, false, 0},          {L"/", RunKind::End, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "args \"" << std::string(c.args, c.args + wcslen(c.args)) << "\"");
        EXPECT_EQ(startup::ChooseRun(c.args), c.run);
        EXPECT_EQ(startup::HidesCursor(c.args), c.hidesCursor);
        if (c.run == RunKind::Preview) {
            EXPECT_EQ(startup::PreviewParent(c.args), c.previewParent);
        }
    }
}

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

TEST(PreviewGeometryTest, BoxSizeInTwipsFitsSixteenBitsOrIsZero) {
    const struct { std::int32_t l, t, r, b; double tpp; std::int16_t w, h; } cases[] = {
        {100, 200, 252, 312, 15, 2280, 1680},  // the usual 152 x 112 box
        {0, 0, 0, 0, 15, 0, 0},                // no window: GetWindowRect left it all 0
        {0, 0, 2184, 2185, 15, 32760, 0},      // 2185 px is 32775 twips: too tall
        {0, 0, 400, 300, 12, 4800, 3600},      // 120 dpi
        {0, 0, 153, 113, 7.5, 1148, 848},      // 192 dpi: halves of a twip go to even
    };
    for (const auto& c : cases) {
        const auto size = preview::SizeInTwips(c.l, c.t, c.r, c.b, c.tpp, c.tpp);
        EXPECT_EQ(size.widthTwips, c.w);
        EXPECT_EQ(size.heightTwips, c.h);
    }
}

}  // namespace
