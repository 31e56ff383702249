// Every monitor's view and the surfaces that show them: the primary's view is
// shown on the effect's own window, which the display is handed and puts in
// place but does not own; every other monitor has a window of its own, drawn
// with the one rendering context, and black covers hide what lies beyond a
// badly reported monitor. The display follows the monitors when they change
// during the run.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "effect/rendering_context.h"
#include "effect/scene.h"
#include "effect/screen_geometry.h"
#include "effect/surface.h"

namespace effect {

// Every monitor as the system places it, in physical pixels (the program is
// per-monitor DPI aware by its manifest).
std::vector<Monitor> Monitors();

// One monitor's effect: what it shows, wherever it is shown.
struct MonitorView {
    int id = 0;  // the view's own for its life: its texture's in the rendering context
    effect::ScreenRect screen;
    double aspect = 1;  // of the projection, from the monitor's size when laid out
    effect::Scene scene;
};

class Display {
public:
    explicit Display(HINSTANCE instance) : instance_(instance) {}
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A view for every monitor of the layout and its covers: the effect's own
    // window (with its DC) is the first surface, every other opens a window.
    void Open(HWND ownWindow, HDC ownDc, const effect::ScreenLayout& layout, RenderingContext& context);
    // The primary's projection as set up from the effect's window's own size.
    void SizePrimary(int width, int height);
    // Follows a change of the monitors during the run; true when anything changed.
    bool Follow(RenderingContext& context);
    // Every window of the run that another program's window now stands above
    // (one made always on top since) is put on top again, without activating it.
    void KeepOnTop() const;
    // Where OpenGL cannot draw, the surfaces are black, painted with GDI.
    void FillBlack() const;

    // The views to draw, the primary's first, and the surface of each, by the same index.
    std::vector<MonitorView>& Views() { return views_; }
    std::vector<Surface>& Surfaces() { return surfaces_; }

    // The views, their surfaces and the covers; the effect's own window and
    // its DC are left to their owner. Safe to call again.
    void Close();

private:
    // A new view with layers of its own.
    MonitorView& AddView(const effect::ScreenRect& screen);
    void OpenCovers(const std::vector<effect::ScreenRect>& places);
    // The views of the new layout: each kept one where it now lies, a new one elsewhere.
    void ArrangeViews(const effect::ScreenLayout& layout, const std::vector<int>& kept, RenderingContext& context);
    // A surface on every monitor of the layout, each in its place.
    void PlaceSurfaces(const effect::ScreenLayout& layout, const std::vector<int>& kept, RenderingContext& context);

    HINSTANCE instance_;
    int viewsMade_ = 0;  // each new view draws layers of its own
    std::vector<std::unique_ptr<SideWindow>> covers_;  // one for each place, opened or not
    std::vector<effect::ScreenRect> coverPlaces_;
    std::vector<MonitorView> views_;  // the primary's first
    std::vector<Surface> surfaces_;   // the effect's own window first; given back before the views
};

}  // namespace effect
