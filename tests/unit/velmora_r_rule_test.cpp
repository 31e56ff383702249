#include <gtest/gtest.h>

#include "host/preview/velmora_r_rule.h"

namespace {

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
