// The scene as OpenGL draws it; the state of each monitor's layers lives in
// its effect::Scene, owned by its view on the display (effect/display.h), and
// its texture in the rendering context.
#pragma once

#include "effect/scene.h"

namespace effect {

class Texture;

// What every view shares in the one rendering context: the clear colour,
// texturing and blending. False (traced with the OpenGL error) when the
// driver refused any of it; each view's layers are seeded on their own
// (effect::Scene::SeedAllLayers).
bool InitScene();
// One frame of one view into the current back buffer and viewport, with a
// projection of the view's aspect ratio (its width over its height as it was
// set up). It only draws: the scene's step made the frame.
void DrawScene(const effect::SceneFrame& frame, const Texture& texture, double aspect);

}  // namespace effect
