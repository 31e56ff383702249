#include "renderer.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "../common/shared_names.h"
#include "../common/trace.h"
#include "draw.h"
#include "screen_geometry.h"

#ifdef VELMORA_BENCH
#include "../bench/bench_hooks.h"
#endif

namespace {

constexpr wchar_t kCoverClass[] = L"Velmora_VC_Cover";
constexpr int kEscape = VK_ESCAPE;

void DebugPrint(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputDebugStringA(text);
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

void FatalBlow(HWND owner, const wchar_t* text) {
    trace::Failure(text, 0, L"Fatal Blow");
    MessageBoxW(owner, text, L"Fatal Blow", MB_ICONERROR);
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

// Owned by the effect's window: the system destroys them with it.
void CoverOtherMonitors(HINSTANCE instance, HWND owner, const std::vector<effect::ScreenRect>& covers) {
    if (covers.empty()) return;
    WNDCLASSW coverClass = {};
    coverClass.lpfnWndProc = CoverWndProc;
    coverClass.hInstance = instance;
    coverClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = kCoverClass;
    if (!win::RegisterWindowClass(coverClass)) return;
    for (const effect::ScreenRect& r : covers) {
        HWND cover = trace::LogIfNull(CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kCoverClass, L"", WS_POPUP,
                                                      r.left, r.top, r.Width(), r.Height(), owner, nullptr,
                                                      instance, nullptr),
                                      L"cover a monitor");
        if (cover) ShowWindow(cover, SW_SHOWNOACTIVATE);
    }
}

}  // namespace

Renderer::Renderer(HINSTANCE instance) : instance_(instance), pixelFormat_{} {
    pixelFormat_.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pixelFormat_.nVersion = 1;
    pixelFormat_.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormat_.iPixelType = PFD_TYPE_RGBA;
    pixelFormat_.cDepthBits = 16;  // asked for, never tested against
    pixelFormat_.iLayerType = PFD_MAIN_PLANE;
}

Renderer::~Renderer() {
    Teardown();
    // Destroyed here, while every member is alive: its WM_DESTROY still reaches this object.
    window_.Reset();
}

int Renderer::Run(const std::wstring& snapshotPath) {
    running_ = false;

    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = win::BoundWindowProc<Renderer>;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = velmora::kRendererTitle;
    if (!win::RegisterWindowClass(windowClass)) {
        FatalBlow(nullptr, L"Failed to register the idiot window class, right before creating the window.");
        return 0;
    }

    // The effect covers the primary monitor; the scene is set up from its size.
    const effect::ScreenLayout layout = effect::LayOutScreens(Monitors());
    if (!trace::LogIfNull(CreateWindowExW(0, velmora::kRendererTitle, velmora::kRendererTitle,
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, layout.effect.left,
                                          layout.effect.top, layout.effect.Width(), layout.effect.Height(),
                                          nullptr, nullptr, instance_, this),
                          L"create the effect's window")) {
        FatalBlow(nullptr, L"Failed to create the effect window.");
        return 0;
    }
    const HWND window = window_.Get();
    restWatch_.Start(window);
    CoverOtherMonitors(instance_, window, layout.covers);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    clock_.Start(frequency.QuadPart, start.QuadPart);

    if (!InitScene(scene_, texture_, viewWidth_, viewHeight_, snapshotPath.c_str())) {
        FatalBlow(window, L"Failed to initialize the visual effect.");
        return 0;
    }
    running_ = true;

    // Busy loop: whenever the queue is empty, invalidate, so a paint (one
    // frame) follows at once. While nobody can see a frame, wait for the next
    // message instead (one sent from another thread wakes it too).
    MSG msg = {};
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else if (restWatch_.Resting()) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        } else {
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    running_ = false;
    return int(msg.wParam);
}

LRESULT Renderer::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (restWatch_.Notice(message, wParam, lParam)) RestChanged(window);
    switch (message) {
        case WM_CREATE:
            // -1 makes CreateWindowEx fail, and the program says so.
            created_ = Create(window);
            return created_ ? 0 : -1;
        case WM_SIZE:
            viewWidth_ = LOWORD(lParam);
            viewHeight_ = HIWORD(lParam);
            ResizeViewport(viewWidth_, viewHeight_);
            return 0;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_DESTROY:
            Teardown();
            // A window that never finished its creation leaves no loop to end;
            // a quit message would only close the failure's message box.
            if (created_) PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            keyDown_[wParam & 0xff] = 1;
            // No paint comes while resting: the key is looked at now instead.
            if (restWatch_.Resting()) Paint(window);
            return 0;
        case WM_POWERBROADCAST:
            return TRUE;
        case WM_WTSSESSION_CHANGE:
            return 0;
        case WM_KEYUP:
            keyDown_[wParam & 0xff] = 0;
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The window's DC (the class's own, held for the window's life), its pixel
// format and a current rendering context; false when any of them cannot be made.
bool Renderer::Create(HWND window) {
    const HDC dc = deviceContext_.emplace(window).Get();
    if (!dc || !SetupPixelFormat(dc)) return false;
    renderingContext_.Reset(wglCreateContext(dc));
    return renderingContext_ && wglMakeCurrent(dc, renderingContext_.Get());
}

bool Renderer::SetupPixelFormat(HDC dc) {
    if (!pixelFormatFilled_) {
        pixelFormat_.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
        pixelFormatFilled_ = true;
    }
    const int index = ChoosePixelFormat(dc, &pixelFormat_);
    DebugPrint("PixelFormat Selected: %d\nBPP: %d\n", index, GetDeviceCaps(dc, BITSPIXEL));
    return index != 0 && SetPixelFormat(dc, index, &pixelFormat_);
}

void Renderer::Paint(HWND window) {
    HideCursor();
    if (!running_) return;  // the window stays invalid until set-up is done

    if (keyDown_[kEscape]) {
        Teardown();
        PostQuitMessage(0);
        ShowCursor(TRUE);
        return;
    }
    if (restWatch_.Resting()) {
        ValidateRect(window, nullptr);  // nothing drawn, no swap
        return;
    }

    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const float frameSeconds = clock_.Step(now.QuadPart);
    DrawScene(scene_, frameSeconds);
    SwapBuffers(deviceContext_->Get());
    ValidateRect(window, nullptr);
#ifdef VELMORA_BENCH
    bench::FrameShown(window);
#endif
}

// The animation's clock stands still while the renderer rests; drawing
// resumes at the loop's next empty queue.
void Renderer::RestChanged(HWND window) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (restWatch_.Resting()) {
        clock_.Pause(now.QuadPart);
    } else {
        clock_.Resume(now.QuadPart);
        InvalidateRect(window, nullptr, FALSE);
    }
#ifdef VELMORA_BENCH
    bench::RestChanged(restWatch_.Resting());
#endif
}

// Safe to call again: what has been given back is empty. The window itself
// goes last, with the renderer (or has gone already when this runs from its
// WM_DESTROY).
void Renderer::Teardown() {
    running_ = false;
    restWatch_.Stop();
    texture_.Release();
    renderingContext_.Reset();
    deviceContext_.reset();
}
