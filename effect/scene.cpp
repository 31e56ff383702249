#include "effect/scene.h"

namespace effect {

int Random::Draw() {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7fff);
}

std::uint32_t ViewSeed(int index) {
    // Neighbouring states give nearly the same first draws: spread them.
    return 1u + std::uint32_t(index) * 0x9E3779B9u;
}

float RandomUpTo(Random& random, float bound) {
    return float(double(random.Draw()) * (1.0 / 32768.0) * double(bound));
}

void Scene::SeedLayer(int i) {
    layerScale[i] = 0;
    spinDegrees[i] = RandomUpTo(random, 360);
    colourR[i] = RandomUpTo(random, 1);
    colourG[i] = RandomUpTo(random, 1);
    colourB[i] = RandomUpTo(random, 1);
    growthRate[i] = float(RandomUpTo(random, 0.3f) + 0.5);
    maxScale[i] = float(RandomUpTo(random, 1) + 1.0);
}

void Scene::SeedAllLayers() {
    for (int i = 0; i < kLayerCount; ++i) {
        SeedLayer(i);
        layerScale[i] = float(RandomUpTo(random, 1) + 3.0);
    }
}

namespace {
void Turn(float& angle, float delta) {
    angle += delta;
    // One subtraction a frame: after a long stall the angle comes back over
    // the following frames.
    if (angle > 360) angle -= 360;
}
}  // namespace

void Scene::AdvanceAngles(float dt) {
    Turn(sceneAngleX, dt * 5);
    Turn(sceneAngleY, dt * 10);
    Turn(sceneAngleZ, dt * 7);
}

float Scene::FadeFactor(int i) const {
    const float s = layerScale[i];
    const float m = maxScale[i];
    if (!(s > m - 1.0)) return 1;
    return m - s;
}

bool Scene::Drawn(int i) const { return FadeFactor(i) > 0; }

void Scene::GrowLayer(int i, float dt) {
    layerScale[i] = layerScale[i] + dt * growthRate[i];
    if (layerScale[i] > maxScale[i]) SeedLayer(i);
}

LayerFrame Scene::Layer(int i) const {
    LayerFrame layer;
    layer.scale = layerScale[i];
    layer.spinDegrees = spinDegrees[i];
    layer.drawn = Drawn(i);
    if (layer.drawn) {
        const float fade = FadeFactor(i);
        layer.tintR = fade * colourR[i];
        layer.tintG = fade * colourG[i];
        layer.tintB = fade * colourB[i];
    }
    return layer;
}

SceneFrame Scene::Step(float seconds) {
    SceneFrame frame;
    frame.angleX = sceneAngleX;
    frame.angleY = sceneAngleY;
    frame.angleZ = sceneAngleZ;
    AdvanceAngles(seconds);
    for (int i = 0; i < kLayerCount; ++i) {
        frame.layers[i] = Layer(i);
        // Drawn at the scale from before this frame; re-seeded on the grown scale.
        GrowLayer(i, seconds);
    }
    return frame;
}

}  // namespace effect
