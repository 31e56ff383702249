#include "effect/screen_geometry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace effect {
void PrintTo(const ScreenRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
}  // namespace effect

namespace {

using effect::LayOutScreens;
using effect::Monitor;
using effect::ScreenRect;

struct Case {
    std::string name;
    std::vector<Monitor> monitors;
    ScreenRect effect;
    std::vector<ScreenRect> covers;
};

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

// Rectangles are left, top, right (exclusive), bottom (exclusive), in physical pixels.
const Case kCases[] = {
    {"the screen of the old fixed window", {{{0, 0, 1024, 768}, true}}, {0, 0, 1024, 768}, {}},
    {"a smaller screen", {{{0, 0, 800, 600}, true}}, {0, 0, 800, 600}, {}},
    {"a row not a multiple of four bytes", {{{0, 0, 1366, 768}, true}}, {0, 0, 1366, 768}, {}},
    {"full HD", {{{0, 0, 1920, 1080}, true}}, {0, 0, 1920, 1080}, {}},
    {"4K", {{{0, 0, 3840, 2160}, true}}, {0, 0, 3840, 2160}, {}},
    {"second monitor to the right",
     {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3200, 1024}, false}},
     {0, 0, 1920, 1080}, {{1920, 0, 3200, 1024}}},
    {"second monitor to the left, at negative coordinates",
     {{{-1280, 0, 0, 1024}, false}, {{0, 0, 1024, 768}, true}},
     {0, 0, 1024, 768}, {{-1280, 0, 0, 1024}}},
    {"second monitor above, lower edge short of the primary's width",
     {{{0, 0, 2560, 1440}, true}, {{320, -1080, 2240, 0}, false}},
     {0, 0, 2560, 1440}, {{320, -1080, 2240, 0}}},
    {"second monitor below and to the left",
     {{{0, 0, 1366, 768}, true}, {{-200, 768, 1720, 1848}, false}},
     {0, 0, 1366, 768}, {{-200, 768, 1720, 1848}}},
    {"three monitors, the primary in the middle",
     {{{-1024, 0, 0, 768}, false}, {{0, 0, 1920, 1080}, true}, {{1920, -200, 3000, 1720}, false}},
     {0, 0, 1920, 1080}, {{-1024, 0, 0, 768}, {1920, -200, 3000, 1720}}},
    {"the primary listed last and away from the first",
     {{{1920, 0, 3840, 1080}, false}, {{0, 0, 1920, 1080}, true}},
     {0, 0, 1920, 1080}, {{1920, 0, 3840, 1080}}},
    {"no monitor marked primary: the one at 0, 0",
     {{{-800, 0, 0, 600}, false}, {{0, 0, 1280, 1024}, false}},
     {0, 0, 1280, 1024}, {{-800, 0, 0, 600}}},
    {"none marked and none at 0, 0: the first",
     {{{100, 100, 900, 700}, false}, {{900, 100, 1700, 700}, false}},
     {100, 100, 900, 700}, {{900, 100, 1700, 700}}},
    {"an empty rectangle is never the primary nor covered",
     {{{0, 0, 0, 0}, true}, {{0, 0, 1024, 768}, false}, {{5, 5, 5, 9}, false}},
     {0, 0, 1024, 768}, {}},
    {"no monitor at all: the old fixed window", {}, {0, 0, 1024, 768}, {}},
    {"a mirror of the primary is not covered",
     {{{0, 0, 1280, 1024}, true}, {{0, 0, 1280, 1024}, false}},
     {0, 0, 1280, 1024}, {}},
    {"a larger mirror is covered only beyond the primary",
     {{{0, 0, 1024, 768}, true}, {{0, 0, 1280, 1024}, false}},
     {0, 0, 1024, 768}, {{0, 768, 1280, 1024}, {1024, 0, 1280, 768}}},
    {"an overlap on every side leaves a frame of four pieces",
     {{{0, 0, 100, 100}, true}, {{-10, -20, 110, 120}, false}},
     {0, 0, 100, 100},
     {{-10, -20, 110, 0}, {-10, 100, 110, 120}, {-10, 0, 0, 100}, {100, 0, 110, 100}}},
    {"two monitors with the same place get one cover",
     {{{0, 0, 1024, 768}, true}, {{1024, 0, 2048, 768}, false}, {{1024, 0, 2048, 768}, false}},
     {0, 0, 1024, 768}, {{1024, 0, 2048, 768}}},
};

class LayOutScreensTest : public testing::TestWithParam<Case> {};

TEST_P(LayOutScreensTest, EffectOnThePrimaryAndTheRestCovered) {
    const Case& c = GetParam();
    const auto layout = LayOutScreens(c.monitors);
    EXPECT_EQ(layout.effect, c.effect);
    EXPECT_EQ(layout.covers, c.covers);
    for (const ScreenRect& cover : layout.covers) {
        const bool apart = cover.right <= layout.effect.left || cover.left >= layout.effect.right ||
                           cover.bottom <= layout.effect.top || cover.top >= layout.effect.bottom;
        EXPECT_TRUE(apart) << "a cover overlaps the effect";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayOutScreensTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
