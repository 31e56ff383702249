#include "effect/screen_geometry.h"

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

namespace {

bool SameSize(const ScreenRect& a, const ScreenRect& b) {
    return a.Width() == b.Width() && a.Height() == b.Height();
}

ScreenRect Shifted(const ScreenRect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool Misplaced(const Shown& shown) { return !shown.place.Empty() && shown.place != shown.screen; }

// How many monitors now lie exactly where a view was, shifted by dx, dy.
int Survivors(const std::vector<Shown>& views, const ScreenLayout& now, int dx, int dy) {
    int count = 0;
    for (const View& v : now.views)
        for (const Shown& shown : views)
            if (Shifted(shown.screen, dx, dy) == v.screen) {
                ++count;
                break;
            }
    return count;
}

}  // namespace

Following FollowScreens(const std::vector<Shown>& views, const std::vector<Shown>& covers, const ScreenLayout& now) {
    Following following;
    following.changed = now.views.size() != views.size() || now.covers.size() != covers.size();
    for (std::size_t i = 0; i < now.views.size(); ++i)
        if (i >= views.size() || views[i].screen != now.views[i].screen) following.changed = true;
    for (std::size_t i = 0; i < now.covers.size(); ++i)
        if (i >= covers.size() || covers[i].screen != now.covers[i]) following.changed = true;
    for (const auto* shown : {&views, &covers})
        for (const Shown& s : *shown)
            if (Misplaced(s)) following.changed = true;

    int dx = 0, dy = 0;
    int best = Survivors(views, now, 0, 0);
    for (const Shown& before : views)
        for (const View& v : now.views) {
            if (!SameSize(before.screen, v.screen)) continue;
            const int x = v.screen.left - before.screen.left, y = v.screen.top - before.screen.top;
            const int survivors = Survivors(views, now, x, y);
            if (survivors > best) {
                best = survivors;
                dx = x;
                dy = y;
            }
        }

    std::vector<bool> taken(views.size(), false);
    following.kept.assign(now.views.size(), -1);
    auto keep = [&](std::size_t i, std::size_t j) {
        following.kept[i] = int(j);
        taken[j] = true;
    };
    for (std::size_t i = 0; i < now.views.size(); ++i)
        for (std::size_t j = 0; j < views.size(); ++j)
            if (!taken[j] && Shifted(views[j].screen, dx, dy) == now.views[i].screen) {
                keep(i, j);
                break;
            }
    if (!now.views.empty() && !views.empty() && following.kept[0] < 0 && !taken[0]) keep(0, 0);
    for (std::size_t i = 0; i < now.views.size(); ++i)
        for (std::size_t j = 0; j < views.size() && following.kept[i] < 0; ++j)
            if (!taken[j] && SameSize(views[j].screen, now.views[i].screen)) keep(i, j);
    return following;
}

}  // namespace effect
