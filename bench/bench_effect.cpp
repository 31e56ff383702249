// The renderer's benchmark build: its frames, rests and refresh reported
// (bench_hooks.h), and its options read from the environment.
#include "../effect/effect_hooks.h"

#include "bench_hooks.h"

namespace effect::hooks {

void FrameShown(HWND window, double animationSeconds) { bench::FrameShown(window, animationSeconds); }
void RestChanged(bool resting) { bench::RestChanged(resting); }
void RefreshFollowed(int refreshHz) { bench::Say("refresh_hz %d", refreshHz); }
bool DrawUnpaced() { return bench::Unpaced(); }
bool SameLayersOnEveryMonitor() { return bench::SameLayers(); }

}  // namespace effect::hooks
