#include "renderer.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "../common/shared_names.h"
#include "../common/trace.h"
#include "draw.h"
#include "screen_geometry.h"

#include "../common/step_hooks.h"
#include "effect_hooks.h"

namespace {

constexpr wchar_t kCoverClass[] = L"Velmora_VC_Cover";
constexpr wchar_t kScreenClass[] = L"Velmora_VC_Screen";
constexpr int kEscape = VK_ESCAPE;
// How often the monitors are looked at while frames are drawn: not every
// system tells of a monitor switched on or off (Wine, for one, sends no
// WM_DISPLAYCHANGE then), and a new one must not show the live desktop for long.
constexpr UINT_PTR kMonitorCheck = 1;
constexpr UINT kMonitorCheckMs = 500;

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
    const trace::LastError error;  // the failed call's, before the line's texts are made
    trace::Failure(text, error.Code(), L"Fatal Blow");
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

// The classes of the windows beside the effect's: black covers, and the other
// monitors' views, which OpenGL draws (their own DC holds the pixel format).
bool RegisterSideClasses(HINSTANCE instance) {
    WNDCLASSW sideClass = {};
    sideClass.lpfnWndProc = win::BoundWindowProc<SideWindow>;
    sideClass.hInstance = instance;
    sideClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Black until the first frame, and for good where OpenGL cannot draw.
    sideClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    sideClass.lpszClassName = kCoverClass;
    if (!win::RegisterWindowClass(sideClass)) return false;
    sideClass.style = CS_OWNDC;
    sideClass.lpszClassName = kScreenClass;
    return win::RegisterWindowClass(sideClass);
}

double AspectOf(int width, int height) { return double(width) / double(height); }

std::int64_t Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Where a window really is; empty when there is none.
effect::ScreenRect PlaceOf(HWND window) {
    RECT r;
    if (!window || !GetWindowRect(window, &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

// Puts a window back on its monitor, wherever it was moved (the system moves
// windows by itself when the virtual screen's corner moves).
void PutInPlace(HWND window, const effect::ScreenRect& screen) {
    if (!window || PlaceOf(window) == screen) return;
    SetWindowPos(window, nullptr, screen.left, screen.top, screen.Width(), screen.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool SideWindow::Create(HINSTANCE instance, const wchar_t* className, HWND owner, const effect::ScreenRect& place) {
    if (!trace::LogIfNull(CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className, L"",
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place.left, place.top,
                                          place.Width(), place.Height(), owner, nullptr, instance, this),
                          L"open a window on a monitor"))
        return false;
    dc_.emplace(window_.Get());
    return true;
}

// Should one get the focus all the same, it hands it back to its owner.
LRESULT SideWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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

// The steps of a run: the snapshot's work begins, the windows open, the
// clock starts, the first frames hide the desktop and bring the picture, and
// frames follow until the program ends.
int Renderer::Run(const velmora::RendererArguments& arguments) {
    running_ = false;
    // The snapshot's work starts first and runs beside the window's.
    const std::vector<effect::Monitor> monitors = Monitors();
    loader_.Start(arguments, monitors);
    if (!OpenWindows(monitors)) return 0;
    StartClock();
    if (drawing_ && !InitScene()) {
        FatalBlow(window_.Get(), L"Failed to initialize the visual effect.");
        return 0;
    }
    ShowFirstFrames();
    return Loop();
}

// The effect's window on the primary monitor and a window on every other;
// false when the effect's window cannot be had (the failure is reported).
bool Renderer::OpenWindows(const std::vector<effect::Monitor>& monitors) {
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = win::BoundWindowProc<Renderer>;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = velmora::kRendererTitle;
    if (!win::RegisterWindowClass(windowClass)) {
        FatalBlow(nullptr, L"Failed to register the idiot window class, right before creating the window.");
        return false;
    }

    // The effect's own window covers the primary monitor, every other monitor
    // gets a window of its own.
    const effect::ScreenLayout layout = effect::LayOutScreens(monitors, {});
    const effect::ScreenRect& primary = layout.views.front().screen;
    if (!trace::LogIfNull(CreateWindowExW(0, velmora::kRendererTitle, velmora::kRendererTitle,
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, primary.left, primary.top,
                                          primary.Width(), primary.Height(), nullptr, nullptr, instance_, this),
                          L"create the effect's window")) {
        FatalBlow(nullptr, L"Failed to create the effect window.");
        return false;
    }
    const HWND window = window_.Get();
    restWatch_.Start(window);
    AddView(primary).drawable = drawing_;
    for (std::size_t i = 1; i < layout.views.size(); ++i) OpenView(AddView(layout.views[i].screen));
    OpenCovers(layout.covers);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    FillBlack();
    // As set up from the window's own size, which WM_SIZE has told by now.
    views_.front().aspect = AspectOf(viewWidth_, viewHeight_);
    hooks::StepReached("context_done");
    return true;
}

void Renderer::StartClock() {
    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    clock_.Start(frequency.QuadPart, start.QuadPart);
    counterFrequency_ = frequency.QuadPart;
    swapControl_.Load();
    FollowRefresh();
}

void Renderer::ShowFirstFrames() {
    const HWND window = window_.Get();
    // The loader has mostly finished by now; the snapshot itself is given
    // back before the first frame makes the drawing's own buffers.
    loader_.Wait();
    hooks::StepReached("levels_waited");
    GLint maxSide = 0;
    if (drawing_) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    std::vector<std::vector<effect::MipLevel>> levels;
    for (std::size_t i = 0; drawing_ && i < views_.size(); ++i) levels.push_back(loader_.TakeLevels(i, maxSide));
    loader_.Release();
    running_ = true;
    // The first frame is black (every layer starts beyond its largest size) and
    // needs no texture: it hides the desktop before the upload.
    Paint(window);
    if (running_ && drawing_) {
        for (std::size_t i = 0; i < views_.size(); ++i) views_[i].texture.Upload(levels[i]);
        hooks::StepReached("texture_done");
    }
    levels.clear();  // each view holds its part of the snapshot now
    if (!restWatch_.Resting()) SetTimer(window, kMonitorCheck, kMonitorCheckMs, nullptr);
}

int Renderer::Loop() {
    const HWND window = window_.Get();
    // Whenever the queue is empty and the next frame is due, invalidate, so a
    // paint (one frame) follows at once; until it is due, wait for it or for
    // the next message, whichever comes first. While nobody can see a frame,
    // wait for the next message only (one sent from another thread wakes it too).
    // Escape held down is looked at by the next paint, without waiting.
    MSG msg = {};
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else if (restWatch_.Resting()) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        } else if (const std::int64_t wait = keyDown_[kEscape] ? 0 : pacer_.Wait(Now())) {
            frameWait_.ForMessagesOr(wait, counterFrequency_);
        } else {
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    running_ = false;
    return int(msg.wParam);
}

MonitorView& Renderer::AddView(const effect::ScreenRect& screen) {
    MonitorView& view = views_.emplace_back();
    view.screen = screen;
    view.aspect = AspectOf(screen.Width(), screen.Height());
    view.scene.random.state = effect::ViewSeed(viewsMade_++);
    if (effect::hooks::SameLayersOnEveryMonitor()) view.scene.random.state = effect::ViewSeed(0);
    view.scene.SeedAllLayers();
    return view;
}

// A window for another monitor's view, set up for the one rendering context.
void Renderer::OpenView(MonitorView& view) {
    if (!RegisterSideClasses(instance_)) return;
    view.window = std::make_unique<SideWindow>();
    if (!view.window->Create(instance_, kScreenClass, window_.Get(), view.screen)) return;
    view.drawable = drawing_ && view.window->Dc() && SetupPixelFormat(view.window->Dc());
    ShowWindow(view.window->Get(), SW_SHOWNOACTIVATE);
}

void Renderer::OpenCovers(const std::vector<effect::ScreenRect>& places) {
    covers_.clear();
    coverPlaces_ = places;
    if (places.empty() || !RegisterSideClasses(instance_)) return;
    for (const effect::ScreenRect& r : places) {
        auto cover = std::make_unique<SideWindow>();
        if (cover->Create(instance_, kCoverClass, window_.Get(), r)) ShowWindow(cover->Get(), SW_SHOWNOACTIVATE);
        covers_.push_back(std::move(cover));
    }
}

// A monitor switched on, off or moved during the run, or a window moved by
// the system: every monitor is covered again by its own window, in its place.
// A monitor keeps its view (scene and texture) wherever it now lies and
// whichever monitor is now the primary; the effect's window goes to the
// primary and shows the primary's view. A new monitor gets plain layers (the
// snapshot is no longer held, and it may not show that monitor at all).
void Renderer::FollowMonitors() {
    const effect::ScreenLayout layout = effect::LayOutScreens(Monitors(), {});
    std::vector<effect::Shown> shown, covers;
    for (const MonitorView& view : views_)
        shown.push_back({view.screen, PlaceOf(view.window ? view.window->Get() : window_.Get())});
    for (std::size_t i = 0; i < coverPlaces_.size() && i < covers_.size(); ++i)
        covers.push_back({coverPlaces_[i], PlaceOf(covers_[i]->Get())});
    const effect::Following following = effect::FollowScreens(shown, covers, layout);
    if (!following.changed) return;
    if (drawing_) wglMakeCurrent(deviceContext_->Get(), renderingContext_.Get());
    std::vector<MonitorView> before = std::move(views_);
    views_.clear();
    for (std::size_t i = 0; i < layout.views.size(); ++i) {
        const effect::ScreenRect& screen = layout.views[i].screen;
        if (following.kept[i] >= 0) {
            views_.push_back(std::move(before[std::size_t(following.kept[i])]));
            views_.back().screen = screen;
            views_.back().aspect = AspectOf(screen.Width(), screen.Height());
        } else if (drawing_) {
            AddView(screen).texture.Upload({});
        } else {
            AddView(screen);
        }
        MonitorView& view = views_.back();
        if (i == 0) {
            view.window.reset();  // the effect's own window shows the primary's view
            view.drawable = drawing_;
            PutInPlace(window_.Get(), screen);
        } else if (view.window && view.window->Get()) {
            PutInPlace(view.window->Get(), screen);
        } else {
            OpenView(view);
        }
    }
    for (MonitorView& gone : before) gone.texture.Release();  // while the context is current
    OpenCovers(layout.covers);
    FillBlack();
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
        case WM_DISPLAYCHANGE:
            if (running_) {
                FollowMonitors();
                FollowRefresh();
            }
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kMonitorCheck && running_) {
                FollowMonitors();
                FollowRefresh();
            }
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
// format and a current rendering context. Without OpenGL the window still
// opens, and every monitor is covered in black: false only without a DC.
bool Renderer::Create(HWND window) {
    const HDC dc = trace::LogIfNull(deviceContext_.emplace(window).Get(), L"get the effect window's DC");
    if (!dc) return false;
    drawing_ = SetupPixelFormat(dc) && MakeContext(dc);
    return true;
}

// Each call's failure is traced with its own code: the code is cleared first,
// as some drivers fail without setting one.
bool Renderer::SetupPixelFormat(HDC dc) {
    if (!pixelFormatFilled_) {
        pixelFormat_.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
        pixelFormatFilled_ = true;
    }
    SetLastError(ERROR_SUCCESS);
    const int index = trace::LogIfNull(ChoosePixelFormat(dc, &pixelFormat_), L"choose a pixel format");
    DebugPrint("PixelFormat Selected: %d\nBPP: %d\n", index, GetDeviceCaps(dc, BITSPIXEL));
    if (index == 0) return false;
    SetLastError(ERROR_SUCCESS);
    return trace::LogIfFalse(SetPixelFormat(dc, index, &pixelFormat_), L"set the pixel format");
}

bool Renderer::MakeContext(HDC dc) {
    SetLastError(ERROR_SUCCESS);
    renderingContext_.Reset(trace::LogIfNull(wglCreateContext(dc), L"create the OpenGL context"));
    if (!renderingContext_) return false;
    SetLastError(ERROR_SUCCESS);
    return trace::LogIfFalse(wglMakeCurrent(dc, renderingContext_.Get()), L"make the OpenGL context current");
}

// Painted once with GDI after each placement: the system keeps what was drawn
// on a window that no OpenGL draws on, and no frame ever paints over it.
void Renderer::FillBlack() {
    if (drawing_ || !deviceContext_ || !deviceContext_->Get()) return;
    RECT r;
    if (GetClientRect(window_.Get(), &r))
        FillRect(deviceContext_->Get(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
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

    const std::int64_t now = Now();
    pacer_.Begin(now);
    const float frameSeconds = clock_.Step(now);
    // One clock for every monitor. The context moves from window to window
    // only when there is more than one, and stays on the last one drawn until
    // the next frame: each move costs the driver a flush.
    for (MonitorView& view : views_) {
        const HDC dc = view.window ? view.window->Dc() : deviceContext_->Get();
        if (!view.drawable || !dc) continue;
        if (dc != wglGetCurrentDC() && !wglMakeCurrent(dc, renderingContext_.Get())) continue;
        if (!view.swapIntervalSet) SetSwapInterval(view);
        if (view.window)
            ResizeViewport(view.screen.Width(), view.screen.Height());
        else
            ResizeViewport(viewWidth_, viewHeight_);
        DrawScene(view.scene, view.texture, view.aspect, frameSeconds);
        SwapBuffers(dc);
    }
    ValidateRect(window, nullptr);
    effect::hooks::FrameShown(window, clock_.ElapsedSeconds());
}

// The animation's clock stands still while the renderer rests; drawing
// resumes at the loop's next empty queue.
void Renderer::RestChanged(HWND window) {
    const std::int64_t now = Now();
    pacer_.Forget();  // the first frame after a rest is not held
    // Nothing wakes the renderer while it rests; the monitors are looked at
    // again when it draws again.
    if (restWatch_.Resting()) {
        clock_.Pause(now);
        KillTimer(window, kMonitorCheck);
    } else {
        clock_.Resume(now);
        if (running_) {
            FollowMonitors();
            SetTimer(window, kMonitorCheck, kMonitorCheckMs, nullptr);
        }
        InvalidateRect(window, nullptr, FALSE);
    }
    effect::hooks::RestChanged(restWatch_.Resting());
}

// The primary's refresh as a frame period for the loop's pacing, and as the
// swap interval of the effect's own window, where the driver syncs swaps to
// the display. Every other monitor's window swaps without waiting: one
// context drawing them in turn would otherwise wait for a refresh once per
// window, and the rate would fall with every monitor added.
void Renderer::FollowRefresh() {
    const int refreshHz = effect::PrimaryRefreshHz();
    if (refreshHz == refreshHz_) return;
    refreshHz_ = refreshHz;
    const effect::FramePeriod period = effect::PeriodForRefresh(refreshHz);
    pacer_.SetPeriod(period.Counts(counterFrequency_));
    swapInterval_ = period.divisor;
    effect::hooks::RefreshFollowed(refreshHz);
    if (effect::hooks::DrawUnpaced()) {
        pacer_.SetPeriod(0);
        swapInterval_ = 0;
    }
    for (MonitorView& view : views_) view.swapIntervalSet = false;
}

// While the context is current on the view's window.
void Renderer::SetSwapInterval(MonitorView& view) {
    swapControl_.Set(view.window ? 0 : swapInterval_);
    view.swapIntervalSet = true;
}

// Safe to call again: what has been given back is empty. The effect's window
// itself goes last, with the renderer (or has gone already when this runs
// from its WM_DESTROY, with the windows it owns).
void Renderer::Teardown() {
    running_ = false;
    restWatch_.Stop();
    if (renderingContext_ && deviceContext_) wglMakeCurrent(deviceContext_->Get(), renderingContext_.Get());
    for (MonitorView& view : views_) view.texture.Release();
    renderingContext_.Reset();
    views_.clear();
    covers_.clear();
    coverPlaces_.clear();
    deviceContext_.reset();
}
