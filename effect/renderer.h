// The renderer: one object with one life. It owns its window, the window's
// device context, the OpenGL context on it, the snapshot texture, the scene
// and the black windows over the other monitors, and gives them all back in
// one teardown, whichever way the program ends: Escape at a paint, WM_CLOSE
// or any other destruction of its window, or a failed set-up.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "../common/window_binding.h"
#include "frame_clock.h"
#include "handles.h"
#include "rest_watch.h"
#include "scene.h"
#include "texture.h"

class Renderer {
public:
    explicit Renderer(HINSTANCE instance);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Opens the window, sets up the scene and draws until the program ends.
    // Returns the exit code: 0, also after a failure it has reported.
    int Run(const std::wstring& snapshotPath);

private:
    friend LRESULT CALLBACK win::BoundWindowProc<Renderer>(HWND, UINT, WPARAM, LPARAM);
    void Bind(HWND window) { window_.Reset(window); }
    void Unbind() { window_.Release(); }  // the system has destroyed it
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool Create(HWND window);
    bool SetupPixelFormat(HDC dc);
    void Paint(HWND window);
    void RestChanged(HWND window);
    void Teardown();

    HINSTANCE instance_;
    bool running_ = false;  // frames are drawn only while set
    bool created_ = false;  // the window made it through WM_CREATE
    unsigned char keyDown_[256] = {};
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    effect::FrameClock clock_;
    effect::RestWatch restWatch_;  // nothing is drawn while nobody can see it
    effect::Scene scene_;
    PIXELFORMATDESCRIPTOR pixelFormat_;
    bool pixelFormatFilled_ = false;

    // Given back in the reverse order: the texture while its context is
    // current, the context, the DC, then the window with the covers it owns.
    win::Window window_;
    std::optional<win::WindowDc> deviceContext_;
    effect::GlContext renderingContext_;
    Texture texture_;
};
