#include "effect/effect_hooks.h"

namespace effect::hooks {

void FrameShown(HWND, double) {}
void RestChanged(bool) {}
void ReportRefresh(RefreshSources&) {}
void ReportPathRate(RefreshRate&) {}
void RefreshFollowed(const RefreshRate&) {}
void BeatChosen(bool) {}
void Swapped(HWND, int, bool) {}
void IntervalSet(HWND, int) {}
bool RefuseHighResolutionTimer() { return false; }
void FinerClockTaken(bool) {}
bool DrawUnpaced() { return false; }
bool SameLayersOnEveryMonitor() { return false; }

}  // namespace effect::hooks
