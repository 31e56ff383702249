// The benchmark's floor: the least a Wine OpenGL program does to show frames.
// One popup window of the size given (VelmoraFloor.exe WIDTH HEIGHT), the
// renderer's kind of pixel format, and a loop that only clears and swaps.
// VelmoraFloor.exe --monitors draws on every monitor as the renderer does on a
// desk of several: one popup covering each monitor (the primary's first), the
// same pixel format on each window's DC, and one context made current on each
// DC in turn every frame. Reports like the renderer's benchmark build
// (bench/timing.h), for the primary's window, then ends.
#include <windows.h>
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/handles.h"
#include "bench/timing.h"

namespace {

constexpr wchar_t kClassName[] = L"VelmoraFloor";

struct Surface {
    HWND window = nullptr;
    HDC dc = nullptr;  // the class's own DC: it lives as long as the window
};

struct Floor {
    std::vector<Surface> surfaces;  // in the order made: the first is the main one
    win::GlContext context;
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
        case WM_CREATE: {
            const HDC dc = GetDC(window);
            SetupPixelFormat(dc);
            state.surfaces.push_back({window, dc});
            // One context for every window, made on the first.
            if (!state.context) {
                state.context.Reset(wglCreateContext(dc));
                wglMakeCurrent(dc, state.context.Get());
            }
            return 0;
        }
        case WM_DESTROY:
            if (window == state.surfaces.front().window) {
                state.context.Reset();
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Every monitor's area, the primary's first.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        auto& areas = *reinterpret_cast<std::vector<RECT>*>(list);
        const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        areas.insert(primary ? areas.begin() : areas.end(), info.rcMonitor);
    }
    return TRUE;
}

std::vector<RECT> MonitorAreas() {
    std::vector<RECT> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

// The windows on the other monitors never take the activation, as the renderer's don't.
HWND MakeWindow(HINSTANCE instance, const RECT& area, bool first) {
    HWND window = CreateWindowExW(first ? 0 : WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kClassName,
                                  first ? kClassName : L"", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  area.left, area.top, area.right - area.left, area.bottom - area.top, nullptr,
                                  nullptr, instance, nullptr);
    if (window) {
        ShowWindow(window, first ? SW_SHOW : SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
    return window;
}

bool RegisterFloorClass(HINSTANCE instance) {
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0;
}

// One frame: every window cleared and swapped, each with its own viewport
// where there are several; the one window's context stays current otherwise.
void ClearAndSwap(bool everyMonitor, const std::vector<RECT>& areas) {
    if (!everyMonitor) {
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(state.surfaces.front().dc);
        return;
    }
    for (size_t i = 0; i < state.surfaces.size(); ++i) {
        wglMakeCurrent(state.surfaces[i].dc, state.context.Get());
        glViewport(0, 0, areas[i].right - areas[i].left, areas[i].bottom - areas[i].top);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(state.surfaces[i].dc);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const double started = bench::NowMs();
    const bool everyMonitor = __argc == 2 && std::strcmp(__argv[1], "--monitors") == 0;
    if (__argc < 3 && !everyMonitor) return 2;

    if (!RegisterFloorClass(instance)) return 1;

    std::vector<RECT> areas;
    if (everyMonitor) {
        areas = MonitorAreas();
        if (areas.empty()) return 1;
    } else {
        areas.push_back({0, 0, std::atoi(__argv[1]), std::atoi(__argv[2])});
    }
    for (const RECT& area : areas)
        if (!MakeWindow(instance, area, &area == &areas.front())) return 1;
    const HWND window = state.surfaces.front().window;
    const HDC dc = state.surfaces.front().dc;
    glViewport(0, 0, areas.front().right - areas.front().left, areas.front().bottom - areas.front().top);
    glClearColor(0, 0, 0, 0);

    bench::Say("%s %.3f", contract::step::kMain.text, started);
    bench::FrameRate rate;
    MSG msg = {};
    while (msg.message != WM_QUIT) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
            continue;
        }
        ClearAndSwap(everyMonitor, areas);
        if (rate.Shown(window, dc)) {
            // The others first: the main window's end ends the loop.
            for (size_t i = state.surfaces.size(); i-- > 1;) DestroyWindow(state.surfaces[i].window);
            DestroyWindow(window);
        }
    }
    return 0;
}
