// Every monitor's view and the windows that show them: the primary's view is
// shown by the effect's own window, which the display is handed and puts in
// place but does not own; every other monitor has a window of its own, drawn
// with the one rendering context, and black covers hide what lies beyond a
// badly reported monitor. The display follows the monitors when they change
// during the run.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "../common/handles.h"
#include "../common/window_binding.h"
#include "rendering_context.h"
#include "scene.h"
#include "screen_geometry.h"

namespace effect {

// Every monitor as the system places it, in physical pixels (the program is
// per-monitor DPI aware by its manifest).
std::vector<Monitor> Monitors();

// The extended style of every window that covers a monitor during the run:
// always on top, as a full-screen window must be on Windows, or the taskbar
// of every monitor but the primary, and any always-on-top window, show
// through it for the whole run.
constexpr DWORD kCoverStyle = WS_EX_TOPMOST;

}  // namespace effect

// A window of the renderer's beside the effect's own: the view of another
// monitor, or a black cover. Owned by the effect's window, so the system
// destroys it with that one; it never takes the activation, so the keys
// always reach the effect's window.
class SideWindow {
public:
    SideWindow() = default;
    SideWindow(const SideWindow&) = delete;
    SideWindow& operator=(const SideWindow&) = delete;

    bool Create(HINSTANCE instance, const wchar_t* className, HWND owner, const effect::ScreenRect& place);
    HWND Get() const { return window_.Get(); }
    // The window's own DC (its class has CS_OWNDC), held for its life.
    HDC Dc() const { return dc_ ? dc_->Get() : nullptr; }

private:
    friend LRESULT CALLBACK win::BoundWindowProc<SideWindow>(HWND, UINT, WPARAM, LPARAM);
    void Bind(HWND window) { window_.Reset(window); }
    void Unbind() { window_.Release(); }  // the system has destroyed it
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The DC is given back before its window goes.
    win::Window window_;
    std::optional<win::WindowDc> dc_;
};

// One monitor's effect.
struct MonitorView {
    int id = 0;  // the view's own for its life: its texture's in the rendering context
    effect::ScreenRect screen;
    std::unique_ptr<SideWindow> window;  // none for the primary's: the effect's own window
    bool drawable = false;               // its DC took the pixel format
    bool swapIntervalSet = false;        // for the refresh the renderer follows now
    double aspect = 1;                   // of the projection, from the monitor's size when laid out
    effect::Scene scene;
};

class Display {
public:
    explicit Display(HINSTANCE instance) : instance_(instance) {}
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A view for every monitor of the layout and its covers: the effect's own
    // window (with its DC) shows the first, every other opens a window.
    void Open(HWND ownWindow, HDC ownDc, const effect::ScreenLayout& layout, RenderingContext& context);
    // The primary's projection as set up from the effect's window's own size.
    void SizePrimary(int width, int height);
    // Follows a change of the monitors during the run.
    void Follow(RenderingContext& context);
    // Where OpenGL cannot draw, the effect's window is black, painted with GDI.
    void FillBlack(const RenderingContext& context) const;

    // The views to draw, the primary's first.
    std::vector<MonitorView>& Views() { return views_; }
    HDC DcOf(const MonitorView& view) const { return view.window ? view.window->Dc() : ownDc_; }

    // The views with their windows, and the covers; the effect's own window
    // and its DC are left to their owner. Safe to call again.
    void Close();

private:
    // A new view with layers of its own; its window, where it needs one, comes after.
    MonitorView& AddView(const effect::ScreenRect& screen);
    void OpenView(MonitorView& view, RenderingContext& context);
    void OpenCovers(const std::vector<effect::ScreenRect>& places);

    HINSTANCE instance_;
    HWND ownWindow_ = nullptr;
    HDC ownDc_ = nullptr;
    int viewsMade_ = 0;  // each new view draws layers of its own
    std::vector<std::unique_ptr<SideWindow>> covers_;  // one for each place, opened or not
    std::vector<effect::ScreenRect> coverPlaces_;
    std::vector<MonitorView> views_;  // the primary's first
};
