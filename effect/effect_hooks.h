// Where a measuring build of the renderer looks in, beside the steps of its
// start (common/step_hooks.h). The shipped renderer links
// effect_hooks.cpp, in which they do nothing and change nothing; the
// benchmark's build links its own (bench/bench_effect.cpp).
#pragma once

#include <windows.h>

#include "effect/pace_rule.h"

namespace effect::hooks {

// A frame was shown in the effect's window; the animation stood at animationSeconds.
void FrameShown(HWND window, double animationSeconds);
// The renderer began or ended a rest.
void RestChanged(bool resting);
// What the system says of the primary monitor's refresh, before the pace reads it.
void ReportRefresh(RefreshSources& sources);
// The primary's display path's target rate, as the system gave it, before it
// becomes that source.
void ReportPathRate(RefreshRate& rate);
// The refresh the renderer now keeps to.
void RefreshFollowed(const RefreshRate& refresh);
// The beat was chosen: the blank leads, or the timer.
void BeatChosen(bool blank);
// A window's swap came back; `interval` is its swap interval, `paced` whether
// the pace keeps to its swaps.
void Swapped(HWND window, int interval, bool paced);
// A window's swap interval was set.
void IntervalSet(HWND window, int interval);
// Refuse the high-resolution waitable timer, as Windows before 10 1803 does.
bool RefuseHighResolutionTimer();
// The plain timer's wait made the system's timer finer (or could not).
void FinerClockTaken(bool taken);
// Draw as fast as frames come, not at the display's pace.
bool DrawUnpaced();
// Every monitor draws the primary's layers, not layers of its own.
bool SameLayersOnEveryMonitor();

}  // namespace effect::hooks
