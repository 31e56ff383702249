// Where the renderer's windows go. The effect's own window covers the primary
// monitor exactly, so the scene is centred there and set up from that
// monitor's real size; every other monitor gets a black window of its own for
// the run, so no part of the live desktop stays in view. All in physical
// pixels, screen coordinates (the primary's top-left corner is 0, 0; other
// monitors may lie at negative coordinates).
#pragma once

#include <vector>

namespace effect {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const ScreenRect& a, const ScreenRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

struct Monitor {
    ScreenRect area;
    bool primary = false;
};

struct ScreenLayout {
    ScreenRect effect;               // the effect's window; its whole client area is the viewport
    std::vector<ScreenRect> covers;  // one black window each, none overlapping the effect
};

// The size of the effect's window when no monitor is known at all.
constexpr int kFallbackWidth = 1024;
constexpr int kFallbackHeight = 768;

// The primary is the monitor marked so; failing that the one holding the
// point 0, 0, then the first. Monitors that overlap the primary (mirrored or
// badly reported ones) are covered only where they reach beyond it, so no
// black window ever hides the effect.
ScreenLayout LayOutScreens(const std::vector<Monitor>& monitors);

}  // namespace effect
