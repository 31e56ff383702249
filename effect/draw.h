// The scene as OpenGL draws it; the state lives in effect::Scene.
#pragma once

#include "scene.h"

// Viewport, projection, camera, layers, texture and blending. Returns true:
// a missing or refused snapshot only leaves the squares untextured.
bool InitScene(int viewWidth, int viewHeight, const wchar_t* snapshotPath);
// One frame into the back buffer, advancing the animation by frameSeconds.
void DrawScene(float frameSeconds);

extern effect::Scene TheScene;
