#include "effect/display.h"

#include <algorithm>
#include <utility>

#include "effect/effect_hooks.h"

namespace effect {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<effect::Monitor>*>(list)->push_back(
            {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return TRUE;
}

double AspectOf(int width, int height) { return double(width) / double(height); }

}  // namespace

std::vector<effect::Monitor> Monitors() {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

void Display::Open(HWND ownWindow, HDC ownDc, const effect::ScreenLayout& layout, RenderingContext& context) {
    surfaces_.emplace_back(ownWindow, ownDc, context.Drawing());
    for (const effect::View& view : layout.views) AddView(view.screen);
    PlaceSurfaces(layout, std::vector<int>(layout.views.size(), -1), context);  // every side one new
    OpenCovers(layout.covers);
}

void Display::SizePrimary(int width, int height) { views_.front().aspect = AspectOf(width, height); }

MonitorView& Display::AddView(const effect::ScreenRect& screen) {
    MonitorView& view = views_.emplace_back();
    view.id = viewsMade_++;
    view.screen = screen;
    view.aspect = AspectOf(screen.Width(), screen.Height());
    view.scene.random.state = effect::ViewSeed(view.id);
    if (effect::hooks::SameLayersOnEveryMonitor()) view.scene.random.state = effect::ViewSeed(0);
    view.scene.SeedAllLayers();
    return view;
}

void Display::OpenCovers(const std::vector<effect::ScreenRect>& places) {
    covers_.clear();
    coverPlaces_ = places;
    if (places.empty() || !SideWindow::RegisterClasses(instance_)) return;
    for (const effect::ScreenRect& r : places) {
        auto cover = std::make_unique<SideWindow>();
        cover->Create(instance_, false, surfaces_.front().Window(), r);
        covers_.push_back(std::move(cover));
    }
}

// A monitor switched on, off or moved during the run, or a window moved by
// the system: every monitor is covered again by a surface, in its place. A
// monitor keeps its view (scene and texture) wherever it now lies and
// whichever monitor is now the primary; the effect's window stays on the
// primary. A new monitor gets plain layers (the snapshot is no longer held,
// and it may not show that monitor at all).
bool Display::Follow(RenderingContext& context) {
    const effect::ScreenLayout layout = effect::LayOutScreens(effect::Monitors(), {});
    std::vector<effect::Shown> shown, covers;
    for (std::size_t i = 0; i < views_.size(); ++i) shown.push_back({views_[i].screen, surfaces_[i].Place()});
    for (std::size_t i = 0; i < coverPlaces_.size() && i < covers_.size(); ++i)
        covers.push_back({coverPlaces_[i], effect::PlaceOf(covers_[i]->Get())});
    const effect::Following following = effect::FollowScreens(shown, covers, layout);
    if (!following.changed) return false;
    // Textures are made and given back while the context is current.
    surfaces_.front().Select(context);
    ArrangeViews(layout, following.kept, context);
    PlaceSurfaces(layout, following.kept, context);
    OpenCovers(layout.covers);
    FillBlack();
    return true;
}

void Display::ArrangeViews(const effect::ScreenLayout& layout, const std::vector<int>& kept,
                           RenderingContext& context) {
    std::vector<MonitorView> before = std::move(views_);
    views_.clear();
    for (std::size_t i = 0; i < layout.views.size(); ++i) {
        const effect::ScreenRect& screen = layout.views[i].screen;
        if (kept[i] < 0) {
            const int id = AddView(screen).id;
            if (context.Drawing()) context.Upload(id, {});
            continue;
        }
        MonitorView& view = before[std::size_t(kept[i])];
        views_.push_back(std::move(view));
        view.id = -1;  // its texture goes on with the view
        views_.back().screen = screen;
        views_.back().aspect = AspectOf(screen.Width(), screen.Height());
    }
    for (const MonitorView& gone : before)
        if (gone.id >= 0) context.Release(gone.id);
}

// Each surface stays with the view it showed: a monitor whose view is kept
// keeps its window (moved only where the monitor moved), so no window is
// carried over to another monitor and shown there before it is drawn. A new
// view gets a new surface (whose swap interval is set at its first frame); the
// surfaces of views that went go once the others are in place. The effect's
// own window is always the first, the primary's.
void Display::PlaceSurfaces(const effect::ScreenLayout& layout, const std::vector<int>& kept,
                            RenderingContext& context) {
    std::vector<Surface> before = std::move(surfaces_);
    surfaces_.clear();
    std::vector<bool> taken(before.size(), false);
    for (std::size_t i = 0; i < layout.views.size(); ++i) {
        const effect::ScreenRect& screen = layout.views[i].screen;
        const std::size_t from = i == 0 ? 0 : kept[i] > 0 ? std::size_t(kept[i]) : before.size();
        if (from < before.size() && !taken[from]) {
            taken[from] = true;
            surfaces_.push_back(std::move(before[from]));
            surfaces_.back().PutOn(screen);
        } else {
            surfaces_.emplace_back(instance_, surfaces_.front().Window(), screen, context);
        }
    }
}

void Display::KeepOnTop() const {
    const std::vector<HWND> overtopped = effect::WindowsOvertopped();
    auto below = [&](HWND window) {
        return window && std::find(overtopped.begin(), overtopped.end(), window) != overtopped.end();
    };
    for (std::size_t i = 0; i < surfaces_.size() && i < views_.size(); ++i)
        if (below(surfaces_[i].Window())) surfaces_[i].PutOn(views_[i].screen);
    for (std::size_t i = 0; i < covers_.size() && i < coverPlaces_.size(); ++i)
        if (below(covers_[i]->Get())) effect::PutOnTop(covers_[i]->Get(), coverPlaces_[i]);
}

void Display::FillBlack() const {
    for (const Surface& surface : surfaces_) surface.FillBlackUndrawn();
}

void Display::Close() {
    surfaces_.clear();
    views_.clear();
    covers_.clear();
    coverPlaces_.clear();
}

}  // namespace effect
