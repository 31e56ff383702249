// The benchmark's floor: the least a Wine OpenGL program does to show frames.
// One popup window of the size given (VelmoraFloor.exe WIDTH HEIGHT), the
// renderer's kind of pixel format, and a loop that only clears and swaps.
// Reports like the renderer's benchmark build (bench/timing.h), then ends.
#include <windows.h>
#include <GL/gl.h>

#include <cstdlib>

#include "../effect/handles.h"
#include "timing.h"

namespace {

constexpr wchar_t kClassName[] = L"VelmoraFloor";

struct Floor {
    HDC dc = nullptr;  // the class's own DC: it lives as long as the window
    effect::GlContext context;
} state;

// Asked for as the renderer asks: double-buffered RGBA in the screen's depth, a 16-bit depth buffer.
void SetupPixelFormat(HDC dc) {
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
    format.cDepthBits = 16;
    format.iLayerType = PFD_MAIN_PLANE;
    SetPixelFormat(dc, ChoosePixelFormat(dc, &format), &format);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            state.dc = GetDC(window);
            SetupPixelFormat(state.dc);
            state.context.Reset(wglCreateContext(state.dc));
            wglMakeCurrent(state.dc, state.context.Get());
            return 0;
        case WM_DESTROY:
            state.context.Reset();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const double started = bench::NowMs();
    if (__argc < 3) return 2;
    const int width = std::atoi(__argv[1]);
    const int height = std::atoi(__argv[2]);

    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return 1;
    HWND window = CreateWindowExW(0, kClassName, kClassName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  0, 0, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);

    bench::Say("main %.3f", started);
    bench::FrameRate rate;
    MSG msg = {};
    while (msg.message != WM_QUIT) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
            continue;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(state.dc);
        if (rate.Shown(window, state.dc)) DestroyWindow(window);
    }
    return 0;
}
