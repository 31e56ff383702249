#include "effect/mipmaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>

namespace {

using effect::MipSize;

struct Bgr {
    std::uint8_t b, g, r;
};

// 24-bit rows, bottom row first, padded to 4 bytes, as the snapshot holds them.
struct Picture {
    int width, height;
    std::size_t stride;
    std::vector<std::uint8_t> rows;

    Picture(int w, int h, const std::function<Bgr(int x, int y)>& colour)
        : width(w), height(h), stride((std::size_t(w) * 3 + 3) / 4 * 4), rows(stride * std::size_t(h), 0xEE) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Bgr c = colour(x, y);
                std::uint8_t* p = &rows[std::size_t(y) * stride + std::size_t(x) * 3];
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            }
    }

    std::vector<effect::MipLevel> Mipmaps(int maxSide = 16384) const {
        return effect::BuildMipmaps(rows.data(), width, height, stride, maxSide);
    }
};

Bgr Texel(const effect::MipLevel& level, int x, int y) {
    const std::size_t stride = (std::size_t(level.size.width) * 3 + 3) / 4 * 4;
    const std::uint8_t* p = &level.bgr[std::size_t(y) * stride + std::size_t(x) * 3];
    return {p[0], p[1], p[2]};
}

TEST(MipmapsTest, SidesAreThoseThePlatformBuilderChooses) {
    // Level 0 as gluBuild2DMipmaps made it under Wine with llvmpipe (limit 16384).
    struct Case {
        int width, height;
        MipSize expected;
    };
    const Case cases[] = {
        {1024, 768, {1024, 1024}}, {1280, 1024, {1024, 1024}}, {1920, 1080, {2048, 1024}},
        {1366, 768, {1024, 1024}}, {800, 600, {1024, 512}},    {1023, 767, {1024, 512}},
        {1, 1, {1, 1}},            {3, 5, {4, 4}},             {6, 12, {8, 16}},
        {1536, 1536, {2048, 2048}}, {2560, 1440, {2048, 1024}}, {3840, 2160, {4096, 2048}},
        // Beyond the limit both sides are halved until both fit.
        {16448, 64, {16384, 64}},  {24576, 8, {16384, 4}},     {40000, 4, {16384, 2}},
        {20000, 30000, {8192, 16384}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effect::LevelZeroSize(c.width, c.height, 16384), c.expected) << c.width << " x " << c.height;
}

TEST(MipmapsTest, SmallLimitsScaleTheTextureDown) {
    // Windows' own software OpenGL allows 1024; no side may pass the limit, and none drops below 1.
    EXPECT_EQ(effect::LevelZeroSize(1920, 1080, 1024), (MipSize{1024, 512}));
    EXPECT_EQ(effect::LevelZeroSize(3840, 2160, 1024), (MipSize{1024, 512}));
    EXPECT_EQ(effect::LevelZeroSize(16448, 2, 1024), (MipSize{1024, 1}));
    EXPECT_EQ(effect::LevelZeroSize(5000, 5000, 1), (MipSize{1, 1}));
    EXPECT_EQ(effect::LevelZeroSize(5000, 5000, 0), (MipSize{1, 1}));
    EXPECT_EQ(effect::LevelZeroSize(0, 10, 1024), (MipSize{0, 0}));
    EXPECT_EQ(effect::LevelZeroSize(10, -3, 1024), (MipSize{0, 0}));
}

TEST(MipmapsTest, ChainHalvesEachSideDownToOnePixel) {
    const Picture picture(1920, 1080, [](int, int) { return Bgr{1, 2, 3}; });
    const auto levels = picture.Mipmaps();
    ASSERT_EQ(levels.size(), 12u);
    MipSize expected{2048, 1024};
    for (const auto& level : levels) {
        EXPECT_EQ(level.size, expected);
        EXPECT_EQ(level.bgr.size(), (std::size_t(expected.width) * 3 + 3) / 4 * 4 * std::size_t(expected.height));
        expected = {std::max(1, expected.width / 2), std::max(1, expected.height / 2)};
    }
    EXPECT_EQ(levels.back().size, (MipSize{1, 1}));
    EXPECT_TRUE(Picture(0, 5, [](int, int) { return Bgr{}; }).Mipmaps().empty());
}

TEST(MipmapsTest, FlatColourStaysExactOnEveryLevel) {
    // Scaled up across, down along: every weight adds up to a whole pixel.
    for (const auto& size : {MipSize{1920, 1080}, MipSize{1023, 767}, MipSize{3, 5}, MipSize{16448, 2}}) {
        const Picture picture(size.width, size.height, [](int, int) { return Bgr{200, 17, 99}; });
        for (const auto& level : picture.Mipmaps(4096))
            for (int y = 0; y < level.size.height; ++y)
                for (int x = 0; x < level.size.width; ++x) {
                    const Bgr t = Texel(level, x, y);
                    ASSERT_TRUE(t.b == 200 && t.g == 17 && t.r == 99)
                        << size.width << " x " << size.height << " level " << level.size.width;
                }
    }
}

TEST(MipmapsTest, PowerOfTwoPictureIsKeptAsItIsAndLevelsAreBoxAverages) {
    // Bottom row first stays first, and nothing moves.
    const Picture picture(4, 2, [](int x, int y) {
        return Bgr{std::uint8_t(10 * x + 100 * y), std::uint8_t(x == 0 ? 255 : 0), std::uint8_t(y)};
    });
    const auto levels = picture.Mipmaps();
    ASSERT_EQ(levels.size(), 3u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgr t = Texel(levels[0], x, y);
            EXPECT_EQ(t.b, 10 * x + 100 * y);
            EXPECT_EQ(t.g, x == 0 ? 255 : 0);
            EXPECT_EQ(t.r, y);
        }
    // 2 x 1: each the average of a 2 x 2 block, rounded.
    EXPECT_EQ(Texel(levels[1], 0, 0).b, (0 + 10 + 100 + 110 + 2) / 4);
    EXPECT_EQ(Texel(levels[1], 0, 0).g, (255 + 255 + 2) / 4);
    EXPECT_EQ(Texel(levels[1], 1, 0).b, (20 + 30 + 120 + 130 + 2) / 4);
    // 1 x 1: the average of the two beside each other.
    EXPECT_EQ(Texel(levels[2], 0, 0).b, (Texel(levels[1], 0, 0).b + Texel(levels[1], 1, 0).b + 1) / 2);
}

TEST(MipmapsTest, ScalingAveragesTheAreaEachPixelCovers) {
    struct Case {
        const char* name;
        int width, height;           // the picture
        std::function<Bgr(int, int)> colour;
        int x, y;                    // a texel of level 0
        Bgr expected;
    };
    auto split = [](int at) { return [at](int x, int) { return x < at ? Bgr{0, 0, 0} : Bgr{255, 255, 255}; }; };
    const Case cases[] = {
        // 6 -> 8 across: texel 3 covers [2.25, 3) of pixel 2 (black) and [3, 3.0) nothing more.
        {"up, inside a pixel", 6, 1, split(3), 3, 0, {0, 0, 0}},
        // texel 4 covers [3, 3.75): white pixel 3 only.
        {"up, next pixel", 6, 1, split(3), 4, 0, {255, 255, 255}},
        // 5 -> 4 across: texel 2 covers [2.5, 3.75): half of black pixel 2 (0.5), white 3 (0.75).
        {"down, straddling", 5, 1, split(3), 2, 0, {153, 153, 153}},
        // 1080 -> 1024 rows: the bottom rows average down, a band of two colours mixes at its edge.
        {"rows, below the edge", 1, 1080, [](int, int y) { return y < 540 ? Bgr{0, 0, 0} : Bgr{90, 90, 90}; }, 0, 0, {0, 0, 0}},
        {"rows, at the edge", 1, 1080, [](int, int y) { return y < 540 ? Bgr{0, 0, 0} : Bgr{90, 90, 90}; }, 0, 511, {0, 0, 0}},
        {"rows, above the edge", 1, 1080, [](int, int y) { return y < 540 ? Bgr{0, 0, 0} : Bgr{90, 90, 90}; }, 0, 512, {90, 90, 90}},
    };
    for (const Case& c : cases) {
        const Picture picture(c.width, c.height, c.colour);
        const Bgr t = Texel(picture.Mipmaps()[0], c.x, c.y);
        EXPECT_TRUE(std::abs(t.b - c.expected.b) <= 1 && std::abs(t.g - c.expected.g) <= 1 &&
                    std::abs(t.r - c.expected.r) <= 1)
            << c.name << ": " << int(t.b) << " " << int(t.g) << " " << int(t.r);
    }
}

TEST(MipmapsTest, PaddingBytesAreNeverRead) {
    // The rows' padding holds 0xEE; a 3-pixel row has 3 bytes of it.
    const Picture picture(3, 3, [](int, int) { return Bgr{0, 0, 0}; });
    for (const auto& level : picture.Mipmaps())
        for (int y = 0; y < level.size.height; ++y)
            for (int x = 0; x < level.size.width; ++x) ASSERT_EQ(Texel(level, x, y).b + Texel(level, x, y).g, 0);
}

TEST(MipmapsTest, RegionIsExactlyItsPartOfThePicture) {
    // Each pixel says where it is: blue its column, green its row counted from the top.
    const int width = 12, height = 6;
    const Picture desktop(width, height, [](int x, int y) { return Bgr{std::uint8_t(x), std::uint8_t(height - 1 - y), 0}; });
    // 4 x 4, kept as they are on level 0; the second nearer the top than the bottom.
    for (const effect::ScreenRect& region : {effect::ScreenRect{4, 1, 8, 5}, effect::ScreenRect{4, 0, 8, 4}}) {
        SCOPED_TRACE(region.top);
        const auto levels =
            effect::BuildRegionMipmaps(desktop.rows.data(), width, height, desktop.stride, region, 16384);
        ASSERT_FALSE(levels.empty());
        ASSERT_EQ(levels[0].size, (MipSize{4, 4}));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Bgr t = Texel(levels[0], x, y);  // the level's rows are bottom first too
                EXPECT_EQ(t.b, region.left + x) << x << "," << y;
                EXPECT_EQ(t.g, region.bottom - 1 - y) << x << "," << y;
            }
        EXPECT_EQ(levels.back().size, (MipSize{1, 1}));
    }
}

TEST(MipmapsTest, RegionOutsideThePictureHasNoLevels) {
    const Picture desktop(8, 4, [](int, int) { return Bgr{1, 2, 3}; });
    const effect::ScreenRect outside[] = {{}, {-1, 0, 4, 4}, {0, 0, 9, 4}, {0, 2, 8, 5}, {8, 0, 9, 1}};
    for (const auto& region : outside)
        EXPECT_TRUE(effect::BuildRegionMipmaps(desktop.rows.data(), 8, 4, desktop.stride, region, 16384).empty())
            << region.left << " " << region.top << " " << region.right << " " << region.bottom;
    EXPECT_EQ(effect::BuildRegionMipmaps(desktop.rows.data(), 8, 4, desktop.stride, {0, 0, 8, 4}, 16384).size(),
              effect::BuildMipmaps(desktop.rows.data(), 8, 4, desktop.stride, 16384).size());
}

TEST(MipmapsTest, LevelsBuiltAheadAreBuiltAgainForASmallerLimit) {
    const Picture desktop(630, 270, [](int x, int y) { return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * y)}; });
    const auto build = [&](const effect::ScreenRect& region, int maxSide) {
        return effect::BuildRegionMipmaps(desktop.rows.data(), desktop.width, desktop.height, desktop.stride, region,
                                          maxSide);
    };
    const effect::ScreenRect wide = {0, 0, 480, 270};    // level 0 512 x 256 for any size
    const effect::ScreenRect tall = {480, 20, 630, 270};  // level 0 128 x 256 for any size
    const struct {
        effect::ScreenRect region;
        int maxSide;
        bool rebuilt;
    } cases[] = {
        {wide, 16384, false}, {wide, 512, false},  // level 0 fits: kept
        {wide, 256, true},    {wide, 64, true},     // too wide
        {tall, 128, true},                          // too tall only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.region == wide ? "wide" : "tall") << " at " << c.maxSide);
        bool rebuilt = false;
        const auto taken = effect::FitToLimit(build(c.region, INT_MAX), c.maxSide, [&](int side) {
            rebuilt = true;
            return build(c.region, side);
        });
        EXPECT_EQ(rebuilt, c.rebuilt);
        const auto expected = build(c.region, c.maxSide);
        ASSERT_EQ(taken.size(), expected.size());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].size, expected[i].size) << "level " << i;
            EXPECT_TRUE(taken[i].bgr == expected[i].bgr) << "level " << i;
        }
    }
}

}  // namespace
