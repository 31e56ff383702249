// The renderer: one object with one life. It owns its window and the
// window's device context, the OpenGL context on it (effect/rendering_context.h)
// and the display (effect/display.h): a view for every monitor, the primary's
// shown by the effect's own window, every other monitor's by a window of its
// own drawn with the same context. It keeps the clock, the rest and the pace,
// and its loop draws each frame itself when the pace says it is due; the
// window's paint message only answers the system's exposures. The run goes
// through named states (effect/run_state.h), each entered in one place. It
// gives everything back in one teardown, whichever way the program ends:
// Escape, WM_CLOSE or any other destruction of its window, or a failed set-up.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/handles.h"
#include "common/renderer_arguments.h"
#include "common/window_binding.h"
#include "effect/display.h"
#include "effect/escape_watch.h"
#include "effect/frame_clock.h"
#include "effect/pace_windows.h"
#include "effect/rendering_context.h"
#include "effect/rest_windows.h"
#include "effect/run_state.h"
#include "effect/screen_geometry.h"
#include "effect/snapshot_loader.h"

namespace effect {

class Renderer {
public:
    explicit Renderer(HINSTANCE instance);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Opens the windows, sets up the scenes and draws until the program ends.
    // Returns the exit code: 0, also after a failure it has reported.
    int Run(const velmora::RendererArguments& arguments);

private:
    friend LRESULT CALLBACK win::BoundWindowProc<Renderer>(HWND, UINT, WPARAM, LPARAM);
    void Bind(HWND window) { window_.Reset(window); }
    void Unbind() { window_.Release(); }  // the system has destroyed it
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool OpenWindows(const std::vector<effect::Monitor>& monitors);
    void StartClock();
    // The first, black frame, then the textures for the frames with the picture.
    void ShowFirstFrames();
    // Messages, and each state's turn when there are none, until the quit
    // message; its exit code.
    int Loop();
    // While drawing: the next frame once it is due, else the wait for it.
    void DrawWhenDue();
    // While resting: the wait for the next message, or for the next look at Escape.
    void RestAWhile();
    // Escape read, where it is read: the run ends when it was pressed.
    bool EndAtEscape();
    // The one door of every state: what entering the state the event leads to asks.
    void Move(effect::RunEvent event);
    // The window's DC and the rendering context on it.
    bool Create(HWND window);
    // Follows a change of the monitors, and of the primary's refresh.
    void FollowMonitors(bool modeChanged);
    // What the system asks to be painted again (WM_PAINT).
    void Expose(HWND window);
    // One frame drawn and shown.
    void ShowFrame();
    // One frame: every view's scene moved on once, and drawn on its surface.
    void DrawFrame();
    void RestChanged();
    void Teardown();

    HINSTANCE instance_;
    effect::SnapshotLoader loader_;  // done, or waited for, before anything below goes
    effect::RunStates run_;  // frames are drawn only while drawing
    bool created_ = false;  // the window made it through WM_CREATE
    // Latched at the first press of Escape that reaches the window or the
    // watch, however short: the key may be up again before the loop looks.
    bool escapePressed_ = false;
    effect::EscapeWatch escapeWatch_;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    effect::FrameClock clock_;
    effect::RestWatch restWatch_;  // nothing is drawn while nobody can see it
    // At most one frame per refresh of the primary monitor.
    effect::Pace pace_;

    // Given back in the reverse order: the textures while their context is
    // current, the context, the other windows, the DC, then the window.
    win::Window window_;
    std::optional<win::WindowDc> deviceContext_;
    Display display_;
    RenderingContext context_;
};

}  // namespace effect
