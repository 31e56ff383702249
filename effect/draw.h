// The scene as OpenGL draws it; the state lives in effect::Scene, owned with
// its texture by the renderer.
#pragma once

#include "scene.h"

class Texture;

// Viewport, projection, camera, layers, texture and blending. Returns true:
// a missing or refused snapshot only leaves the squares untextured.
bool InitScene(effect::Scene& scene, Texture& texture, int viewWidth, int viewHeight,
               const wchar_t* snapshotPath);
// One frame into the back buffer, advancing the animation by frameSeconds.
void DrawScene(effect::Scene& scene, float frameSeconds);
