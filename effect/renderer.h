// The renderer: one object with one life. It owns its window, the window's
// device context, the OpenGL context on it, and a view for every monitor:
// the primary's is the effect's own window, every other monitor has a window
// of its own drawn with the same context, each view with its own scene and
// its own texture of the snapshot. It gives them all back in one teardown,
// whichever way the program ends: Escape at a paint, WM_CLOSE or any other
// destruction of its window, or a failed set-up.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../common/renderer_arguments.h"
#include "../common/window_binding.h"
#include "display_pacing.h"
#include "frame_clock.h"
#include "handles.h"
#include "rest_watch.h"
#include "scene.h"
#include "screen_geometry.h"
#include "snapshot_loader.h"
#include "texture.h"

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
    effect::ScreenRect screen;
    std::unique_ptr<SideWindow> window;  // none for the primary's: the effect's own window
    bool drawable = false;               // its DC took the pixel format
    bool swapIntervalSet = false;        // for the refresh the renderer follows now
    double aspect = 1;                   // of the projection, from the monitor's size when laid out
    effect::Scene scene;
    Texture texture;
};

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
    // Frames at the display's pace until the program ends; its exit code.
    int Loop();
    bool Create(HWND window);
    bool SetupPixelFormat(HDC dc);
    // A rendering context on the DC, made current; false (traced) when none can be had.
    bool MakeContext(HDC dc);
    // Where OpenGL cannot draw, the effect's window is black, painted with GDI.
    void FillBlack();
    // A new view with layers of its own; its window, where it needs one, comes after.
    MonitorView& AddView(const effect::ScreenRect& screen);
    void OpenView(MonitorView& view);
    void OpenCovers(const std::vector<effect::ScreenRect>& places);
    // Follows a change of the monitors during the run.
    void FollowMonitors();
    // Follows the primary monitor's refresh: the frame period, and vertical sync.
    void FollowRefresh();
    void SetSwapInterval(MonitorView& view);
    void Paint(HWND window);
    void RestChanged(HWND window);
    void Teardown();

    HINSTANCE instance_;
    effect::SnapshotLoader loader_;  // done, or waited for, before anything below goes
    bool running_ = false;  // frames are drawn only while set
    bool created_ = false;  // the window made it through WM_CREATE
    bool drawing_ = false;  // OpenGL draws on the effect's window; else every monitor is black
    unsigned char keyDown_[256] = {};
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    effect::FrameClock clock_;
    effect::RestWatch restWatch_;  // nothing is drawn while nobody can see it
    // At most one frame per refresh of the primary monitor.
    std::int64_t counterFrequency_ = 0;
    int refreshHz_ = -1;  // what the pacing was made from; -1 before the first look
    int swapInterval_ = 0;
    effect::FramePacer pacer_;
    effect::SwapControl swapControl_;
    effect::FrameWait frameWait_;
    PIXELFORMATDESCRIPTOR pixelFormat_;
    bool pixelFormatFilled_ = false;
    int viewsMade_ = 0;  // each new view draws layers of its own

    // Given back in the reverse order: the textures while their context is
    // current, the context, the other windows, the DC, then the window.
    win::Window window_;
    std::optional<win::WindowDc> deviceContext_;
    std::vector<std::unique_ptr<SideWindow>> covers_;  // one for each place, opened or not
    std::vector<effect::ScreenRect> coverPlaces_;
    effect::GlContext renderingContext_;
    std::vector<MonitorView> views_;  // the primary's first
};
