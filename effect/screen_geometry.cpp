#include "screen_geometry.h"

#include <algorithm>

namespace effect {

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
    if (!a.Overlaps(b)) return {};
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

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
    const int midTop = std::max(area.top, hole.top);
    const int midBottom = std::min(area.bottom, hole.bottom);
    add({area.left, area.top, area.right, midTop});
    add({area.left, midBottom, area.right, area.bottom});
    add({area.left, midTop, std::max(area.left, hole.left), midBottom});
    add({std::min(area.right, hole.right), midTop, area.right, midBottom});
}

View ViewOf(const ScreenRect& screen, const ScreenRect& snapshot) {
    ScreenRect picture = Intersection(screen, snapshot);
    if (!picture.Empty()) {
        picture.left -= snapshot.left;
        picture.right -= snapshot.left;
        picture.top -= snapshot.top;
        picture.bottom -= snapshot.top;
    }
    return {screen, picture};
}

}  // namespace

ScreenLayout LayOutScreens(const std::vector<Monitor>& monitors, const ScreenRect& snapshot) {
    ScreenLayout layout;
    const Monitor* primary = PrimaryOf(monitors);
    if (!primary) {
        layout.views.push_back(ViewOf({0, 0, kFallbackWidth, kFallbackHeight}, snapshot));
        return layout;
    }
    layout.views.push_back(ViewOf(primary->area, snapshot));
    for (const Monitor& m : monitors) {
        if (&m == primary || m.area.Empty()) continue;
        const auto met = std::find_if(layout.views.begin(), layout.views.end(),
                                      [&m](const View& v) { return v.screen.Overlaps(m.area); });
        if (met == layout.views.end())
            layout.views.push_back(ViewOf(m.area, snapshot));
        else if (met->screen != m.area)
            AddOutside(m.area, met->screen, layout.covers);
    }
    return layout;
}

Following FollowScreens(const std::vector<ScreenRect>& views, const std::vector<ScreenRect>& covers,
                        const ScreenLayout& now) {
    Following following;
    following.changed = now.covers != covers || now.views.size() != views.size();
    std::vector<bool> taken(views.size(), false);
    for (std::size_t i = 0; i < now.views.size(); ++i) {
        const ScreenRect& screen = now.views[i].screen;
        if (i >= views.size() || views[i] != screen) following.changed = true;
        int keep = -1;
        if (i == 0) {
            keep = views.empty() ? -1 : 0;
        } else {
            for (std::size_t j = 1; j < views.size() && keep < 0; ++j)
                if (!taken[j] && views[j] == screen) keep = int(j);
        }
        if (keep >= 0) taken[std::size_t(keep)] = true;
        following.kept.push_back(keep);
    }
    return following;
}

}  // namespace effect
