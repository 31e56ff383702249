#include "effect/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using effect::Random;
using effect::RandomUpTo;
using effect::Scene;

// state = state * 214013 + 2531011, draw = bits 16..30, from state 1; worked by hand:
// 1 * 214013 + 2531011 = 2745024 = 41 * 65536 + 57600, so the first draw is 41.
TEST(RandomTest, FirstDrawsFollowTheGeneratorFromStateOne) {
    Random random;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected) EXPECT_EQ(random.Draw(), e);
}

TEST(RandomTest, RandomUpToStaysBelowItsBound) {
    Random random;
    for (int i = 0; i < 70000; ++i) {  // more than the generator's 15-bit range
        const float r = RandomUpTo(random, 0.3f);
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 0.3f);
    }
}

float Up(int draw, float bound) { return float(double(draw) / 32768.0 * double(bound)); }

TEST(SceneTest, StartDrawsSevenPerLayerThenItsScaleInOrder) {
    Scene scene;
    scene.SeedAllLayers();

    // Layer 0 takes draws 1..7 (six for its seed, one for its scale); layer 1 starts at draw 8.
    EXPECT_FLOAT_EQ(scene.spinDegrees[0], Up(41, 360));
    EXPECT_FLOAT_EQ(scene.colourR[0], Up(18467, 1));
    EXPECT_FLOAT_EQ(scene.colourG[0], Up(6334, 1));
    EXPECT_FLOAT_EQ(scene.colourB[0], Up(26500, 1));
    EXPECT_FLOAT_EQ(scene.growthRate[0], float(Up(19169, 0.3f) + 0.5));
    EXPECT_FLOAT_EQ(scene.maxScale[0], float(Up(15724, 1) + 1.0));
    EXPECT_FLOAT_EQ(scene.layerScale[0], float(Up(11478, 1) + 3.0));
    EXPECT_FLOAT_EQ(scene.spinDegrees[1], Up(29358, 360));

    // The rest follow the same pattern from one shared generator.
    Random random;
    for (int i = 0; i < effect::kLayerCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.spinDegrees[i], RandomUpTo(random, 360));
        EXPECT_EQ(scene.colourR[i], RandomUpTo(random, 1));
        EXPECT_EQ(scene.colourG[i], RandomUpTo(random, 1));
        EXPECT_EQ(scene.colourB[i], RandomUpTo(random, 1));
        EXPECT_EQ(scene.growthRate[i], float(RandomUpTo(random, 0.3f) + 0.5));
        EXPECT_EQ(scene.maxScale[i], float(RandomUpTo(random, 1) + 1.0));
        EXPECT_EQ(scene.layerScale[i], float(RandomUpTo(random, 1) + 3.0));
        EXPECT_GE(scene.growthRate[i], 0.5f);
        EXPECT_LT(scene.growthRate[i], 0.8f);
        EXPECT_GE(scene.maxScale[i], 1.0f);
        EXPECT_LT(scene.maxScale[i], 2.0f);
    }
}

TEST(SceneTest, TwoRunsSeeTheSameLayers) {
    Scene a, b;
    a.SeedAllLayers();
    b.SeedAllLayers();
    for (int i = 0; i < effect::kLayerCount; ++i) {
        EXPECT_EQ(a.colourR[i], b.colourR[i]);
        EXPECT_EQ(a.maxScale[i], b.maxScale[i]);
    }
}

TEST(SceneTest, ThePrimarysViewStartsAsTheOneViewDidAndEveryOtherViewHasLayersOfItsOwn) {
    EXPECT_EQ(effect::ViewSeed(0), 1u);
    constexpr int kViews = 6;
    Scene views[kViews];
    for (int v = 0; v < kViews; ++v) {
        views[v].random.state = effect::ViewSeed(v);
        views[v].SeedAllLayers();
    }
    // Tints as far apart as chance allows: no two views share a layer's colour
    // to within a few per cent, as neighbouring states of the generator would.
    for (int v = 0; v < kViews; ++v)
        for (int w = 0; w < v; ++w) {
            float apart = 0;
            for (int i = 0; i < effect::kLayerCount; ++i)
                apart += std::abs(views[v].colourR[i] - views[w].colourR[i]) +
                         std::abs(views[v].colourG[i] - views[w].colourG[i]) +
                         std::abs(views[v].colourB[i] - views[w].colourB[i]);
            EXPECT_GT(apart, 0.5f) << "views " << w << " and " << v;
            // The first layer's turn, the first draw of all, which neighbouring
            // states would set within a tenth of a degree of each other.
            const float turn = std::abs(views[v].spinDegrees[0] - views[w].spinDegrees[0]);
            EXPECT_GT(std::min(turn, 360 - turn), 1.0f) << "views " << w << " and " << v;
        }
}

TEST(SceneTest, FirstFrameIsBlackThenAllLayersRestartTogether) {
    Scene scene;
    scene.SeedAllLayers();
    for (int i = 0; i < effect::kLayerCount; ++i) {
        EXPECT_LT(scene.FadeFactor(i), 0.0f) << "layer " << i << " would add light in frame 1";
        scene.GrowLayer(i, 0.016f);
    }
    for (int i = 0; i < effect::kLayerCount; ++i) {
        EXPECT_EQ(scene.layerScale[i], 0.0f) << "layer " << i;
        EXPECT_EQ(scene.FadeFactor(i), 1.0f);
    }
    // The re-seeds continued the one sequence: draw 29 is layer 0's new spin.
    Random random;
    for (int d = 0; d < 28; ++d) random.Draw();
    EXPECT_EQ(scene.spinDegrees[0], RandomUpTo(random, 360));
}

TEST(SceneTest, FadeHoldsFullBrightnessUntilOneUnitBelowTheMaximum) {
    Scene scene;
    scene.maxScale[0] = 1.2f;
    const struct { float scale, fade; bool drawn; } cases[] = {
        {0.0f, 1.0f, true}, {0.2f, 1.0f, true}, {0.7f, 0.5f, true}, {1.0f, 0.2f, true},
        {1.199f, 0.001f, true},   // just below the largest size: still adds a little light
        {1.2f, 0.0f, false},      // black from its largest size on
        {1.25f, -0.05f, false},
    };
    for (const auto& c : cases) {
        scene.layerScale[0] = c.scale;
        EXPECT_NEAR(scene.FadeFactor(0), c.fade, 1e-6) << "scale " << c.scale;
        EXPECT_EQ(scene.Drawn(0), c.drawn) << "scale " << c.scale;
    }
}

TEST(SceneTest, LayerGrowsByItsRateAndIsReseededOnlyPastItsMaximum) {
    Scene scene;
    scene.growthRate[2] = 0.5f;
    scene.maxScale[2] = 1.5f;
    scene.layerScale[2] = 1.0f;
    scene.GrowLayer(2, 1.0f);  // exactly at the maximum: not past it
    EXPECT_EQ(scene.layerScale[2], 1.5f);
    EXPECT_EQ(scene.random.state, 1u) << "no draw yet";
    scene.GrowLayer(2, 0.01f);
    EXPECT_EQ(scene.layerScale[2], 0.0f);
    EXPECT_NE(scene.random.state, 1u);
}

TEST(SceneTest, AnglesTurnAtTheirRatesAndWrapOnce) {
    Scene scene;
    scene.AdvanceAngles(2.0f);
    EXPECT_FLOAT_EQ(scene.sceneAngleX, 10);
    EXPECT_FLOAT_EQ(scene.sceneAngleY, 20);
    EXPECT_FLOAT_EQ(scene.sceneAngleZ, 14);
    scene.sceneAngleY = 355;
    scene.AdvanceAngles(1.0f);
    EXPECT_FLOAT_EQ(scene.sceneAngleY, 5);
}

TEST(SceneTest, AnEightySecondStallOvershootsThenComesBack) {
    Scene scene;
    scene.SeedAllLayers();
    for (int i = 0; i < effect::kLayerCount; ++i) scene.GrowLayer(i, 0.01f);  // frame 1

    scene.AdvanceAngles(80);
    EXPECT_FLOAT_EQ(scene.sceneAngleY, 440) << "one subtraction of 360 only";
    for (int i = 0; i < effect::kLayerCount; ++i) {
        scene.GrowLayer(i, 80);
        EXPECT_EQ(scene.layerScale[i], 0.0f) << "layer " << i << " re-seeded at the end of the frame";
    }
    scene.AdvanceAngles(0.016f);
    EXPECT_LT(scene.sceneAngleY, 360);
    EXPECT_GT(scene.sceneAngleY, 80);
}

TEST(SceneTest, AZeroStepMovesNothing) {
    Scene scene;
    scene.SeedAllLayers();
    for (int i = 0; i < effect::kLayerCount; ++i) scene.GrowLayer(i, 0.01f);
    scene.layerScale[1] = scene.maxScale[1];  // right at the edge
    const Scene before = scene;
    scene.AdvanceAngles(0);
    for (int i = 0; i < effect::kLayerCount; ++i) scene.GrowLayer(i, 0);
    EXPECT_EQ(scene.sceneAngleX, before.sceneAngleX);
    EXPECT_EQ(scene.random.state, before.random.state);
    for (int i = 0; i < effect::kLayerCount; ++i) EXPECT_EQ(scene.layerScale[i], before.layerScale[i]);
}

// A scene's frames from the one start every run has, as a table of moments.
// The expected values come from the generator's draws and the rates the layers
// follow, not from the scene's own bookkeeping: a layer is named by the number
// of the first draw of its seed (turn, red, green, blue, rate, maximum), and
// its scale is its rate times the seconds since that seed.
int NthDraw(int n) {
    Random random;
    int draw = 0;
    for (int k = 0; k < n; ++k) draw = random.Draw();
    return draw;
}

struct Seed {
    float spin, r, g, b, rate, max;
};

Seed SeedFrom(int first) {
    return {Up(NthDraw(first), 360),
            Up(NthDraw(first + 1), 1),
            Up(NthDraw(first + 2), 1),
            Up(NthDraw(first + 3), 1),
            float(Up(NthDraw(first + 4), 0.3f) + 0.5),
            float(Up(NthDraw(first + 5), 1) + 1.0)};
}

enum class Phase { Undrawn, Fresh, Growing, Fading };
constexpr float kAtStart = -1;  // the scale of 3 to 4 the start gives, from the seed's 7th draw

struct LayerMoment {
    int firstDraw;
    float age;  // seconds since its seed
    Phase phase;
};

struct Moment {
    const char* what;
    float seconds;     // the step taken
    float angles[3];   // the group's angles as drawn, in degrees
    LayerMoment layers[effect::kLayerCount];
};

void ExpectLayer(const effect::LayerFrame& layer, const LayerMoment& m) {
    const Seed seed = SeedFrom(m.firstDraw);
    const float scale =
        m.age == kAtStart ? float(Up(NthDraw(m.firstDraw + 6), 1) + 3.0) : seed.rate * m.age;
    EXPECT_NEAR(layer.scale, scale, 1e-5f);
    EXPECT_EQ(layer.spinDegrees, seed.spin);
    switch (m.phase) {
    case Phase::Undrawn:
        ASSERT_GE(scale, seed.max) << "the row says undrawn";
        EXPECT_FALSE(layer.drawn);
        EXPECT_EQ(layer.tintR + layer.tintG + layer.tintB, 0.0f);
        return;
    case Phase::Fresh:
        EXPECT_EQ(layer.scale, 0.0f);
        break;
    case Phase::Growing:
        ASSERT_GT(scale, 0.0f);
        ASSERT_LT(scale, seed.max - 1) << "the row says before its fade";
        break;
    case Phase::Fading:
        ASSERT_GT(scale, seed.max - 1) << "the row says in its fade";
        ASSERT_LT(scale, seed.max);
        break;
    }
    EXPECT_TRUE(layer.drawn);
    const float fade = std::min(1.0f, seed.max - scale);
    EXPECT_NEAR(layer.tintR, fade * seed.r, 1e-5f);
    EXPECT_NEAR(layer.tintG, fade * seed.g, 1e-5f);
    EXPECT_NEAR(layer.tintB, fade * seed.b, 1e-5f);
}

TEST(SceneStepTest, FramesFollowTheLayersAndTheGroupsTurnThroughATableOfMoments) {
    using P = Phase;
    // The start takes draws 1..28; frame 1 re-seeds all four (29..52). Layers 1
    // and 2 pass their maxima 1.98 s and 1.73 s after that (53.., 59..), and a
    // 40-second stall passes every layer's (65.., in layer order).
    const Moment moments[] = {
        {"first frame: every layer beyond its maximum", 0.016f, {0, 0, 0},
         {{1, kAtStart, P::Undrawn}, {8, kAtStart, P::Undrawn}, {15, kAtStart, P::Undrawn},
          {22, kAtStart, P::Undrawn}}},
        {"all re-seeded, drawn at their new scale of 0", 0.5f, {0.08f, 0.16f, 0.112f},
         {{29, 0, P::Fresh}, {35, 0, P::Fresh}, {41, 0, P::Fresh}, {47, 0, P::Fresh}}},
        {"growing, two of them already fading", 0.5f, {2.58f, 5.16f, 3.612f},
         {{29, 0.5f, P::Growing}, {35, 0.5f, P::Fading}, {41, 0.5f, P::Fading},
          {47, 0.5f, P::Growing}}},
        {"three fading, the last still growing", 1.0f, {5.08f, 10.16f, 7.112f},
         {{29, 1.0f, P::Fading}, {35, 1.0f, P::Fading}, {41, 1.0f, P::Fading},
          {47, 1.0f, P::Growing}}},
        {"layers 1 and 2 re-seeded past their maxima, in layer order", 0.1f,
         {10.08f, 20.16f, 14.112f},
         {{29, 2.0f, P::Fading}, {53, 0, P::Fresh}, {59, 0, P::Fresh}, {47, 2.0f, P::Fading}}},
        {"the frame before a stall", 40.0f, {10.58f, 21.16f, 14.812f},
         {{29, 2.1f, P::Fading}, {53, 0.1f, P::Growing}, {59, 0.1f, P::Fading},
          {47, 2.1f, P::Fading}}},
        {"after the stall: y wrapped once past 360, all re-seeded", 0.016f,
         {210.58f, 421.16f - 360, 294.812f},
         {{65, 0, P::Fresh}, {71, 0, P::Fresh}, {77, 0, P::Fresh}, {83, 0, P::Fresh}}},
    };

    Scene scene;
    scene.random.state = effect::ViewSeed(0);
    scene.SeedAllLayers();
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        const effect::SceneFrame frame = scene.Step(m.seconds);
        EXPECT_NEAR(frame.angleX, m.angles[0], 1e-3f);
        EXPECT_NEAR(frame.angleY, m.angles[1], 1e-3f);
        EXPECT_NEAR(frame.angleZ, m.angles[2], 1e-3f);
        for (int i = 0; i < effect::kLayerCount; ++i) {
            SCOPED_TRACE(i);
            ExpectLayer(frame.layers[i], m.layers[i]);
        }
    }
}

}  // namespace
