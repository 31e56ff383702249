// The animation state of the effect: four layers that grow out of the centre,
// fade in their last unit of growth and start again, and the turning of the
// whole group. No GL here: each step returns the frame to draw as plain
// values, so the animation can be tested natively.
#pragma once

#include <cstdint>

namespace effect {

// 32-bit linear congruential generator; a draw is bits 16..30 of the new state.
// It starts from 1 and is never reseeded, so every run sees the same layers.
class Random {
public:
    int Draw();
    std::uint32_t state = 1;
};

// draw * 2^-15 * bound, worked in double and stored as float32.
float RandomUpTo(Random& random, float bound);

// Where the random draws of view `index` start. The primary's view (0) starts
// from 1, as the one view always did; every other monitor's view from a state
// far from it, so its layers get tints, tilts and timings of their own.
std::uint32_t ViewSeed(int index);

constexpr int kLayerCount = 4;

// One layer as a frame draws it.
struct LayerFrame {
    float scale = 0;        // the same on every axis
    float spinDegrees = 0;  // turned this far about x, then y, then z
    // Its colour times its fade; black (and unused) when not drawn.
    float tintR = 0;
    float tintG = 0;
    float tintB = 0;
    // Whether it adds light: a layer at or beyond its maximum is black and is
    // neither textured nor filled, but still scaled and turned.
    bool drawn = false;
};

// One frame of the scene: the group's turn, then each layer in order.
struct SceneFrame {
    float angleX = 0;
    float angleY = 0;
    float angleZ = 0;
    LayerFrame layers[kLayerCount];
};

struct Scene {
    Random random;

    // One slot per layer; kept as parallel arrays, indexed by layer number.
    float layerScale[kLayerCount] = {};
    float spinDegrees[kLayerCount] = {};
    float colourR[kLayerCount] = {};
    float colourG[kLayerCount] = {};
    float colourB[kLayerCount] = {};
    float growthRate[kLayerCount] = {};
    float maxScale[kLayerCount] = {};

    float sceneAngleX = 0;
    float sceneAngleY = 0;
    float sceneAngleZ = 0;

    // Fresh parameters for layer i, drawn in a fixed order.
    void SeedLayer(int i);
    // The layers as the scene starts: each seeded, then given a scale from 3 to 4,
    // above any maximum, so the first frame is black and all restart together.
    void SeedAllLayers();
    // Turns the group by dt seconds: 5, 10 and 7 degrees a second.
    void AdvanceAngles(float dt);
    // Brightness of layer i at its current scale: 1 until one unit below its
    // maximum, then falling linearly to 0 at the maximum (negative beyond).
    float FadeFactor(int i) const;
    // Whether layer i adds light to a frame: not at or beyond its maximum,
    // where it is black and black adds nothing to the blend.
    bool Drawn(int i) const;
    // Grows layer i by dt seconds and re-seeds it once it passes its maximum.
    void GrowLayer(int i, float dt);
    // Layer i as it is drawn now, before it grows.
    LayerFrame Layer(int i) const;
    // The frame to draw now, then the animation moved on by `seconds`: the
    // frame shows the group's angles and every layer's scale from before the
    // step; the layers grow (and re-seed) in order, sharing one generator.
    SceneFrame Step(float seconds);
};

}  // namespace effect
