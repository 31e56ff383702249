// One monitor's window as the one rendering context draws to it: the window
// (the effect's own, borrowed, for the first monitor; a window of its own for
// every other), its DC, whether its pixel format took, the swap interval
// applied to it, and its place, always on top. A surface shows whichever view
// lies on its monitor; what it was set to travels with the window, not the view.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/handles.h"
#include "common/window_binding.h"
#include "effect/rendering_context.h"
#include "effect/screen_geometry.h"

namespace effect {

// The extended style of every window that covers a monitor during the run:
// always on top, as a full-screen window must be on Windows, or the taskbar
// of every monitor but the primary, and any always-on-top window, show
// through it for the whole run.
constexpr DWORD kCoverStyle = WS_EX_TOPMOST;

// Where a window really is; empty when there is none.
ScreenRect PlaceOf(HWND window);
// Puts a window on `place` (the system moves windows by itself when the
// virtual screen's corner moves) and above every other program's window: a
// window made always on top after this one was comes above it otherwise.
// Never activates it.
void PutOnTop(HWND window, const ScreenRect& place);
// The windows of this program that a visible window of another program
// stands above, by the system's order of all top-level windows.
std::vector<HWND> WindowsOvertopped();

// A window of the renderer's beside the effect's own: the view of another
// monitor, or a black cover. Owned by the effect's window, so the system
// destroys it with that one; it never takes the activation, so the keys
// always reach the effect's window.
class SideWindow {
public:
    SideWindow() = default;
    SideWindow(const SideWindow&) = delete;
    SideWindow& operator=(const SideWindow&) = delete;

    // Registers the two classes of side windows once per run.
    static bool RegisterClasses(HINSTANCE instance);
    // A black cover (`drawn` false) or a window OpenGL draws on.
    bool Create(HINSTANCE instance, bool drawn, HWND owner, const effect::ScreenRect& place);
    HWND Get() const { return window_.Get(); }
    // The window's own DC, held for its life.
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

class Surface {
public:
    // The effect's own window and its DC, whose pixel format the rendering
    // context took when it opened; the window stays its owner's.
    Surface(HWND window, HDC dc, bool drawable);
    // A window of its own on `place`, owned by `owner`, set up for the context.
    Surface(HINSTANCE instance, HWND owner, const effect::ScreenRect& place, RenderingContext& context);
    Surface(Surface&&) = default;
    Surface& operator=(Surface&&) = default;

    HWND Window() const { return window_; }
    // Where it really is; empty when it has no window.
    effect::ScreenRect Place() const;
    // Puts it on its monitor, above every other program's window (PutOnTop).
    void PutOn(const effect::ScreenRect& screen) const;

    // Makes the context current on it and its viewport its own; false where
    // OpenGL cannot draw on it.
    bool Select(RenderingContext& context) const;
    // The swap interval set on its window (the pace sets it, effect::Pace);
    // none before the first.
    std::optional<int> Interval() const { return interval_; }
    void IntervalSet(int interval) { interval_ = interval; }
    // Whether the pace keeps to its swaps: the effect's own window's, on the primary.
    bool Paced() const { return !own_; }
    // Shows the frame drawn.
    void Present() const;
    // Where OpenGL cannot draw, painted black with GDI after each placement:
    // the system keeps what was drawn on a window that no frame paints over.
    void FillBlackUndrawn() const;

private:
    std::unique_ptr<SideWindow> own_;  // none for the effect's own window
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    bool drawable_ = false;
    std::optional<int> interval_;  // as applied to this window; none before the first
};

}  // namespace effect
