// Where a measuring build of the renderer looks in, beside the steps of its
// start (common/step_hooks.h). The shipped renderer links
// effect_hooks.cpp, in which they do nothing and change nothing; the
// benchmark's build links its own (bench/bench_effect.cpp).
#pragma once

#include <windows.h>

namespace effect::hooks {

// A frame was shown in the effect's window; the animation stood at animationSeconds.
void FrameShown(HWND window, double animationSeconds);
// The renderer began or ended a rest.
void RestChanged(bool resting);
// The primary monitor's refresh the renderer now keeps to (0 or 1: the default).
void RefreshFollowed(int refreshHz);
// Draw as fast as frames come, not at the display's pace.
bool DrawUnpaced();
// Every monitor draws the primary's layers, not layers of its own.
bool SameLayersOnEveryMonitor();

}  // namespace effect::hooks
