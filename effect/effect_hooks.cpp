/*
 * Ignores each notification and answers false to both queries, so pacing stays on.
 */
#include "effect_hooks.h"

namespace effect::hooks {

void FrameShown(HWND, double) {}
void RestChanged(bool) {}
void RefreshFollowed(int) {}
bool DrawUnpaced() { return false; }
bool SameLayersOnEveryMonitor() { return false; }

}  // namespace effect::hooks
