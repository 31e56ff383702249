// Where the renderer's windows go and what each shows. Every monitor gets a
// view of its own: a window covering it exactly, with the effect made of that
// monitor's part of the snapshot, centred on it and set up from its real
// size. The primary's view is the effect's own window, the one the host
// watches. All in physical pixels, screen coordinates (the primary's top-left
// corner is 0, 0; other monitors may lie at negative coordinates).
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
    bool Overlaps(const ScreenRect& o) const {
        return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    friend bool operator==(const ScreenRect& a, const ScreenRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const ScreenRect& a, const ScreenRect& b) { return !(a == b); }
};

// The part both rectangles share; empty when they do not meet.
ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b);

struct Monitor {
    ScreenRect area;
    bool primary = false;
};

struct View {
    ScreenRect screen;   // the monitor: the view's window and viewport
    ScreenRect picture;  // its part of the snapshot, in the snapshot's pixels (top row 0); empty: plain layers
    friend bool operator==(const View& a, const View& b) { return a.screen == b.screen && a.picture == b.picture; }
};

struct ScreenLayout {
    std::vector<View> views;         // never empty; the primary's first
    std::vector<ScreenRect> covers;  // black windows, where a monitor overlaps a view without matching it
};

// The size of the effect's window when no monitor is known at all.
constexpr int kFallbackWidth = 1024;
constexpr int kFallbackHeight = 768;

// `snapshot` is where the snapshot lay on the screen when it was taken (its
// top-left corner and its size; empty when there is none). A monitor shows
// what the snapshot holds of its rectangle: all of it, the part still inside
// when the monitor moved or grew since, nothing when it lies outside.
//
// The primary is the monitor marked so; failing that the one holding the
// point 0, 0, then the first. Every other monitor that meets no view so far
// gets one; a mirror of a view adds nothing, and one that only partly
// overlaps a view (a badly reported monitor) is covered in black where it
// reaches beyond it, so no window ever hides an effect.
ScreenLayout LayOutScreens(const std::vector<Monitor>& monitors, const ScreenRect& snapshot);

// A view or a black cover as shown: the monitor's rectangle it was made for,
// and where its window really is now (the system may move windows by itself
// when the monitors change); an empty place when it has no window.
struct Shown {
    ScreenRect screen;
    ScreenRect place;
};

// How the views follow when the monitors change during a run, from what is
// shown (the primary's view first) to the new layout. A view belongs to its
// monitor, not to a window: it keeps its scene and its texture wherever that
// monitor now lies and whichever monitor is now the primary.
struct Following {
    // Some view or cover is not where the new layout puts it, or some window
    // is not where it belongs.
    bool changed = false;
    // For each view of the new layout, the view shown before that it keeps,
    // or -1 for a new one; no view is kept twice. A monitor is known again,
    // in this order: at the shift of the whole screen that brings the most
    // views exactly onto a monitor now (none at all on a tie: as the system
    // moves every monitor together when the virtual screen's corner moves
    // or another monitor becomes the primary); the primary still the primary
    // when its size changed; else a monitor of the same size that lost its
    // place.
    std::vector<int> kept;
};

Following FollowScreens(const std::vector<Shown>& views, const std::vector<Shown>& covers, const ScreenLayout& now);

}  // namespace effect
