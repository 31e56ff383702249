// Velmora.dll: the effect renderer. An executable despite its name; the host
// starts it after writing the snapshot and watches for its window's title.
#include <windows.h>
#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <shellapi.h>

#include "draw.h"
#include "frame_clock.h"
#include "screen_geometry.h"

#ifdef VELMORA_BENCH
#include "../bench/bench_hooks.h"
#endif

namespace {

constexpr wchar_t kWindowName[] = L"Velmora_VC";
constexpr wchar_t kCoverClass[] = L"Velmora_VC_Cover";
constexpr int kEscape = VK_ESCAPE;

// Program-wide state of the shell, owned by its one thread.
struct Shell {
    bool running = false;
    unsigned char keyDown[256] = {};
    int viewWidth = 0;
    int viewHeight = 0;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
    effect::FrameClock clock;
    float frameSeconds = 0;
} shell;

PIXELFORMATDESCRIPTOR pixelFormat = {
    sizeof(PIXELFORMATDESCRIPTOR), 1,
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA,
    0,                    // colour bits: the screen's, filled in at first use
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,
    16,                   // depth bits (asked for, never tested against)
    0, 0,
    PFD_MAIN_PLANE,
    0, 0, 0, 0,
};
bool pixelFormatFilled = false;

void DebugPrint(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputDebugStringA(text);
}

void SetupPixelFormat(HDC dc) {
    if (!pixelFormatFilled) {
        pixelFormat.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
        pixelFormatFilled = true;
    }
    const int index = ChoosePixelFormat(dc, &pixelFormat);
    DebugPrint("PixelFormat Selected: %d\nBPP: %d\n", index, GetDeviceCaps(dc, BITSPIXEL));
    SetPixelFormat(dc, index, &pixelFormat);
}

void ResizeViewport(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
}

// Keeps the cursor hidden without driving the display counter down by one on
// every frame: over weeks of frames the counter would wrap and show the cursor.
void HideCursor() {
    if (ShowCursor(FALSE) < -1) ShowCursor(TRUE);
}

void ReleaseContext() {
    wglMakeCurrent(shell.deviceContext, nullptr);
    wglDeleteContext(shell.renderingContext);
}

void Paint(HWND window) {
    HideCursor();
    if (!shell.running) return;  // the window stays invalid until set-up is done

    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    shell.frameSeconds = shell.clock.Step(now.QuadPart);

    if (shell.keyDown[kEscape]) {
        shell.running = false;
        ReleaseContext();
        PostQuitMessage(0);
        ShowCursor(TRUE);
        return;
    }
    DrawScene(shell.frameSeconds);
    SwapBuffers(shell.deviceContext);
    ValidateRect(window, nullptr);
#ifdef VELMORA_BENCH
    bench::FrameShown();
#endif
}

LRESULT CALLBACK EffectWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            shell.deviceContext = GetDC(window);
            SetupPixelFormat(shell.deviceContext);
            shell.renderingContext = wglCreateContext(shell.deviceContext);
            wglMakeCurrent(shell.deviceContext, shell.renderingContext);
            return 0;
        case WM_SIZE:
            shell.viewWidth = LOWORD(lParam);
            shell.viewHeight = HIWORD(lParam);
            ResizeViewport(shell.viewWidth, shell.viewHeight);
            return 0;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_DESTROY:
            ReleaseContext();
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            shell.keyDown[wParam & 0xff] = 1;
            return 0;
        case WM_KEYUP:
            shell.keyDown[wParam & 0xff] = 0;
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The snapshot the host wrote: the file its one argument names, where the host
// could not write the usual place, else the usual place.
std::wstring SnapshotPath() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring path = argv && argc >= 2 ? argv[1] : L"C:\\Velmora.BMP";
    LocalFree(argv);
    return path;
}

// Every monitor as the system places it, in physical pixels (the program is
// per-monitor DPI aware by its manifest).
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

std::vector<effect::Monitor> Monitors() {
    std::vector<effect::Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// The black windows over the other monitors never take the activation, so
// the keys always reach the effect's window; should one get the focus all the
// same, it hands it back to its owner.
LRESULT CALLBACK CoverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_SETFOCUS:
            SetFocus(GetWindow(window, GW_OWNER));
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Owned by the effect's window, so they go when it goes.
void CoverOtherMonitors(HINSTANCE instance, HWND owner, const std::vector<effect::ScreenRect>& covers) {
    if (covers.empty()) return;
    WNDCLASSW coverClass = {};
    coverClass.lpfnWndProc = CoverWndProc;
    coverClass.hInstance = instance;
    coverClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = kCoverClass;
    if (!RegisterClassW(&coverClass)) return;
    for (const effect::ScreenRect& r : covers) {
        HWND cover = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kCoverClass, L"", WS_POPUP,
                                     r.left, r.top, r.Width(), r.Height(), owner, nullptr, instance,
                                     nullptr);
        if (cover) ShowWindow(cover, SW_SHOWNOACTIVATE);
    }
}

void FatalBlow(HWND owner, const wchar_t* text) {
    MessageBoxW(owner, text, L"Fatal Blow", MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef VELMORA_BENCH
    bench::ProgramStarted();
#endif
    shell.running = false;

    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = EffectWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowName;
    if (!RegisterClassW(&windowClass)) {
        FatalBlow(nullptr, L"Failed to register the idiot window class, right before creating the window.");
        return 0;
    }

    // The effect covers the primary monitor; the scene is set up from its size.
    const effect::ScreenLayout layout = effect::LayOutScreens(Monitors());
    HWND window = CreateWindowExW(0, kWindowName, kWindowName,
                                  WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, layout.effect.left,
                                  layout.effect.top, layout.effect.Width(), layout.effect.Height(),
                                  nullptr, nullptr, instance, nullptr);
    if (!window) {
        FatalBlow(nullptr, L"Failed to create the effect window.");
        return 0;
    }
    CoverOtherMonitors(instance, window, layout.covers);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    shell.clock.Start(frequency.QuadPart, start.QuadPart);

    if (!InitScene(shell.viewWidth, shell.viewHeight, SnapshotPath().c_str())) {
        FatalBlow(window, L"Failed to initialize the visual effect.");
        return 0;
    }
    shell.running = true;

    // Busy loop: whenever the queue is empty, invalidate, so a paint (one
    // frame) follows at once.
    MSG msg = {};
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    shell.running = false;
    return int(msg.wParam);
}
