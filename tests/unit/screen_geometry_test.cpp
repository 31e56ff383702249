#include "effect/screen_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace effect {
void PrintTo(const ScreenRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
void PrintTo(const View& v, std::ostream* os) {
    PrintTo(v.screen, os);
    *os << " showing ";
    PrintTo(v.picture, os);
}
}  // namespace effect

namespace {

using effect::LayOutScreens;
using effect::Monitor;
using effect::ScreenRect;
using effect::View;

constexpr ScreenRect kNone = {};

// A row's name as a test's name: letters and digits, the rest underscores.
std::string Identifier(const std::string& name) {
    std::string id;
    for (char ch : name) id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return id;
}

struct Case {
    std::string name;
    std::vector<Monitor> monitors;
    std::vector<View> views;
    std::vector<ScreenRect> covers;
    // Where the snapshot lay; by default the bounding rectangle of the
    // monitors, as the host takes it.
    std::optional<ScreenRect> snapshot = std::nullopt;
};

ScreenRect Bounds(const std::vector<Monitor>& monitors) {
    ScreenRect all;
    for (const Monitor& m : monitors) {
        if (m.area.Empty()) continue;
        if (all.Empty()) {
            all = m.area;
            continue;
        }
        all = {std::min(all.left, m.area.left), std::min(all.top, m.area.top), std::max(all.right, m.area.right),
               std::max(all.bottom, m.area.bottom)};
    }
    return all;
}

// A row that fails is shown by its name and its monitors, not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "\"" << c.name << "\": monitors";
    for (const Monitor& m : c.monitors) {
        *os << " ";
        effect::PrintTo(m.area, os);
        if (m.primary) *os << " primary";
    }
    if (c.monitors.empty()) *os << " none";
}

// Rectangles are left, top, right (exclusive), bottom (exclusive), in physical
// pixels; a view is its monitor on the screen, then its part of the snapshot.
const Case kCases[] = {
    {"the screen of the old fixed window", {{{0, 0, 1024, 768}, true}}, {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}}, {}},
    {"a row not a multiple of four bytes", {{{0, 0, 1366, 768}, true}}, {{{0, 0, 1366, 768}, {0, 0, 1366, 768}}}, {}},
    {"4K", {{{0, 0, 3840, 2160}, true}}, {{{0, 0, 3840, 2160}, {0, 0, 3840, 2160}}}, {}},
    {"second monitor to the right, shorter",
     {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3200, 1024}, false}},
     {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}}}, {}},
    {"second monitor to the left, at negative coordinates",
     {{{-1280, 0, 0, 1024}, false}, {{0, 0, 1024, 768}, true}},
     {{{0, 0, 1024, 768}, {1280, 0, 2304, 768}}, {{-1280, 0, 0, 1024}, {0, 0, 1280, 1024}}}, {}},
    {"second monitor above, lower edge short of the primary's width",
     {{{0, 0, 2560, 1440}, true}, {{320, -1080, 2240, 0}, false}},
     {{{0, 0, 2560, 1440}, {0, 1080, 2560, 2520}}, {{320, -1080, 2240, 0}, {320, 0, 2240, 1080}}}, {}},
    {"three monitors of different sizes, the primary in the middle",
     {{{-1024, 0, 0, 768}, false}, {{0, 0, 1920, 1080}, true}, {{1920, -200, 3000, 1720}, false}},
     {{{0, 0, 1920, 1080}, {1024, 200, 2944, 1280}},
      {{-1024, 0, 0, 768}, {0, 200, 1024, 968}},
      {{1920, -200, 3000, 1720}, {2944, 0, 4024, 1920}}},
     {}},
    {"a gap in the virtual screen: the monitors meet nowhere",
     {{{0, 0, 1280, 1024}, true}, {{1400, 100, 2200, 700}, false}},
     {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}, {{1400, 100, 2200, 700}, {1400, 100, 2200, 700}}}, {}},
    {"the primary listed last",
     {{{1920, 0, 3840, 1080}, false}, {{0, 0, 1920, 1080}, true}},
     {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}}}, {}},
    {"the marked primary away from 0, 0, where another monitor is",
     {{{0, 0, 1280, 1024}, false}, {{1280, 0, 3200, 1080}, true}},
     {{{1280, 0, 3200, 1080}, {1280, 0, 3200, 1080}}, {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}}, {}},
    {"no monitor marked primary: the one at 0, 0",
     {{{-800, 0, 0, 600}, false}, {{0, 0, 1280, 1024}, false}},
     {{{0, 0, 1280, 1024}, {800, 0, 2080, 1024}}, {{-800, 0, 0, 600}, {0, 0, 800, 600}}}, {}},
    {"none marked and none at 0, 0: the first",
     {{{100, 100, 900, 700}, false}, {{900, 100, 1700, 700}, false}},
     {{{100, 100, 900, 700}, {0, 0, 800, 600}}, {{900, 100, 1700, 700}, {800, 0, 1600, 600}}}, {}},
    {"an empty rectangle is never the primary nor a view",
     {{{0, 0, 0, 0}, true}, {{0, 0, 1024, 768}, false}, {{5, 5, 5, 9}, false}},
     {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}}, {}},
    {"no monitor at all: the old fixed window, and no snapshot", {}, {{{0, 0, 1024, 768}, kNone}}, {}},
    {"no monitor known, a snapshot at 0, 0: its top-left corner",
     {}, {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}}, {}, ScreenRect{0, 0, 1920, 1080}},
    {"a mirror of the primary adds nothing",
     {{{0, 0, 1280, 1024}, true}, {{0, 0, 1280, 1024}, false}},
     {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}}, {}},
    {"a larger mirror is covered only beyond the primary",
     {{{0, 0, 1024, 768}, true}, {{0, 0, 1280, 1024}, false}},
     {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}}, {{0, 768, 1280, 1024}, {1024, 0, 1280, 768}}},
    {"an overlap on every side leaves a frame of four pieces",
     {{{0, 0, 100, 100}, true}, {{-10, -20, 110, 120}, false}},
     {{{0, 0, 100, 100}, {10, 20, 110, 120}}},
     {{-10, -20, 110, 0}, {-10, 100, 110, 120}, {-10, 0, 0, 100}, {100, 0, 110, 100}}},
    {"two monitors with the same place get one view",
     {{{0, 0, 1024, 768}, true}, {{1024, 0, 2048, 768}, false}, {{1024, 0, 2048, 768}, false}},
     {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}, {{1024, 0, 2048, 768}, {1024, 0, 2048, 768}}}, {}},
    // Monitors that changed between the capture and the renderer's start.
    {"a monitor gone since the capture: the primary keeps its own part",
     {{{0, 0, 1920, 1080}, true}},
     {{{0, 0, 1920, 1080}, {1280, 0, 3200, 1080}}}, {}, ScreenRect{-1280, 0, 1920, 1080}},
    {"a monitor added since the capture: plain layers there",
     {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3840, 1080}, false}},
     {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{1920, 0, 3840, 1080}, kNone}}, {}, ScreenRect{0, 0, 1920, 1080}},
    {"a monitor grown since the capture: the part the snapshot holds",
     {{{0, 0, 1920, 1080}, true}, {{1920, 0, 4480, 1440}, false}},
     {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{1920, 0, 4480, 1440}, {1920, 0, 3200, 1080}}}, {},
     ScreenRect{0, 0, 3200, 1080}},
    {"a monitor moved beyond the snapshot: plain layers",
     {{{0, 0, 1920, 1080}, true}, {{0, 1080, 1280, 2104}, false}},
     {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{0, 1080, 1280, 2104}, kNone}}, {},
     ScreenRect{0, 0, 3200, 1080}},
    {"no snapshot at all: plain layers everywhere",
     {{{0, 0, 1920, 1080}, true}, {{-1280, 0, 0, 1024}, false}},
     {{{0, 0, 1920, 1080}, kNone}, {{-1280, 0, 0, 1024}, kNone}}, {}, kNone},
};

class LayOutScreensTest : public testing::TestWithParam<Case> {};

TEST_P(LayOutScreensTest, EveryMonitorShowsItsOwnPart) {
    const Case& c = GetParam();
    const auto layout = LayOutScreens(c.monitors, c.snapshot ? *c.snapshot : Bounds(c.monitors));
    EXPECT_EQ(layout.views, c.views);
    EXPECT_EQ(layout.covers, c.covers);
    for (std::size_t i = 0; i < layout.views.size(); ++i) {
        const View& v = layout.views[i];
        for (const ScreenRect& cover : layout.covers) EXPECT_FALSE(cover.Overlaps(v.screen)) << "a cover hides a view";
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(v.screen.Overlaps(layout.views[j].screen)) << "views overlap";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayOutScreensTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return Identifier(info.param.name); });

}  // namespace

namespace {

using effect::FollowScreens;
using effect::ScreenLayout;
using effect::Shown;

struct FollowCase {
    std::string name;
    std::vector<ScreenRect> views, covers;  // shown before
    std::vector<ScreenRect> nowViews, nowCovers;
    bool changed;
    std::vector<int> kept;
    // Where the views' and the covers' windows really are, when not where
    // they were put (kNone: no window); by default all in place.
    std::vector<ScreenRect> viewPlaces = {}, coverPlaces = {};
};

constexpr ScreenRect kPrimary = {0, 0, 1920, 1080};
constexpr ScreenRect kRight = {1920, 0, 3840, 1080};
constexpr ScreenRect kLeft = {-1280, 0, 0, 1024};
constexpr ScreenRect kBand = {0, 1080, 1920, 1200};
constexpr ScreenRect kSmallRight = {1920, 0, 3200, 1024};

const FollowCase kFollowCases[] = {
    {"nothing changed", {kPrimary, kRight}, {kBand}, {kPrimary, kRight}, {kBand}, false, {0, 1}},
    {"a monitor switched on", {kPrimary}, {}, {kPrimary, kRight}, {}, true, {0, -1}},
    {"the middle one of three switched off", {kPrimary, kLeft, kRight}, {}, {kPrimary, kRight}, {}, true, {0, 2}},
    {"listed in another order", {kPrimary, kLeft, kRight}, {}, {kPrimary, kRight, kLeft}, {}, true, {0, 2, 1}},
    {"a monitor moved keeps its own", {kPrimary, kRight}, {}, {kPrimary, {1920, 200, 3840, 1280}}, {}, true, {0, 1}},
    {"a monitor left of the primary moved to its right", {kPrimary, kLeft}, {}, {kPrimary, kSmallRight}, {}, true,
     {0, 1}},
    {"the primary grew", {kPrimary, kLeft}, {}, {{0, 0, 2560, 1440}, kLeft}, {}, true, {0, 1}},
    {"the primary is now the other monitor", {kPrimary, kRight}, {}, {kRight, kPrimary}, {}, true, {1, 0}},
    {"the primary switched off: the other, now the primary at 0, 0, keeps its own", {kPrimary, kSmallRight}, {},
     {{0, 0, 1280, 1024}}, {}, true, {1}},
    {"the primary switched over: every monitor keeps its own where the screen moved", {kPrimary, kSmallRight}, {},
     {{0, 0, 1280, 1024}, {-1920, 0, 0, 1080}}, {}, true, {1, 0}},
    {"of three, the primary switched off", {kPrimary, kLeft, kSmallRight}, {},
     {{0, 0, 1280, 1024}, {-3200, 0, -1920, 1024}}, {}, true, {2, 1}},
    {"a new primary with the old one beside it: the old keeps its own, the new one starts anew", {kPrimary}, {},
     {{0, 0, 2560, 1440}, {2560, 0, 4480, 1080}}, {}, true, {-1, 0}},
    {"only a cover moved", {kPrimary}, {kBand}, {kPrimary}, {{0, -120, 1920, 0}}, true, {0}},
    {"a cover went", {kPrimary}, {kBand}, {kPrimary}, {}, true, {0}},
    {"windows the system moved go back to their monitors", {kPrimary, kLeft}, {}, {kPrimary, kLeft}, {}, true, {0, 1},
     {{-1280, 0, 640, 1080}, {0, 0, 1280, 1024}}},
    {"the effect's window alone moved", {kPrimary, kRight}, {}, {kPrimary, kRight}, {}, true, {0, 1},
     {{1920, 0, 3840, 1080}, kRight}},
    {"a cover the system moved", {kPrimary}, {kBand}, {kPrimary}, {kBand}, true, {0}, {kPrimary}, {kPrimary}},
    {"a window that could not be opened is not looked for", {kPrimary, kRight}, {kBand}, {kPrimary, kRight}, {kBand},
     false, {0, 1}, {kPrimary, kNone}, {kNone}},
};

// A row that fails is shown by its name.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << "\"" << c.name << "\""; }

std::vector<Shown> ShownAt(const std::vector<ScreenRect>& screens, const std::vector<ScreenRect>& places) {
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < screens.size(); ++i)
        shown.push_back({screens[i], i < places.size() ? places[i] : screens[i]});
    return shown;
}

class FollowScreensTest : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowScreensTest, KeepsWhatStillStandsInItsPlace) {
    const FollowCase& c = GetParam();
    ScreenLayout now;
    for (const ScreenRect& r : c.nowViews) now.views.push_back({r, kNone});
    now.covers = c.nowCovers;
    const auto following = FollowScreens(ShownAt(c.views, c.viewPlaces), ShownAt(c.covers, c.coverPlaces), now);
    EXPECT_EQ(following.changed, c.changed);
    EXPECT_EQ(following.kept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Monitors, FollowScreensTest, testing::ValuesIn(kFollowCases),
                         [](const testing::TestParamInfo<FollowCase>& info) { return Identifier(info.param.name); });

}  // namespace
