#include "screen_geometry.h"

#include <algorithm>

namespace effect {

namespace {

const Monitor* PrimaryOf(const std::vector<Monitor>& monitors) {
    for (const Monitor& m : monitors)
        if (m.primary && !m.area.Empty()) return &m;
    for (const Monitor& m : monitors)
        if (m.area.Contains(0, 0)) return &m;
    for (const Monitor& m : monitors)
        if (!m.area.Empty()) return &m;
    return nullptr;
}

// The parts of `area` outside `hole`: at most a band above, a band below, and
// the pieces left and right between them.
void AddOutside(const ScreenRect& area, const ScreenRect& hole, std::vector<ScreenRect>& out) {
    auto add = [&out](ScreenRect r) {
        if (!r.Empty() && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    };
    const bool apart = hole.right <= area.left || hole.left >= area.right ||
                       hole.bottom <= area.top || hole.top >= area.bottom;
    if (apart) {
        add(area);
        return;
    }
    const int midTop = std::max(area.top, hole.top);
    const int midBottom = std::min(area.bottom, hole.bottom);
    add({area.left, area.top, area.right, midTop});
    add({area.left, midBottom, area.right, area.bottom});
    add({area.left, midTop, std::max(area.left, hole.left), midBottom});
    add({std::min(area.right, hole.right), midTop, area.right, midBottom});
}

}  // namespace

ScreenLayout LayOutScreens(const std::vector<Monitor>& monitors) {
    ScreenLayout layout;
    const Monitor* primary = PrimaryOf(monitors);
    if (!primary) {
        layout.effect = {0, 0, kFallbackWidth, kFallbackHeight};
        return layout;
    }
    layout.effect = primary->area;
    for (const Monitor& m : monitors)
        if (&m != primary && !m.area.Empty()) AddOutside(m.area, layout.effect, layout.covers);
    return layout;
}

}  // namespace effect
