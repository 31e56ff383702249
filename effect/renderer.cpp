#include "effect/renderer.h"

#include <vector>

#include "common/crash_report.h"
#include "common/shared_names.h"
#include "common/trace.h"
#include "effect/draw.h"
#include "effect/screen_geometry.h"

#include "common/step_hooks.h"
#include "effect/effect_hooks.h"

namespace effect {

// The steps of every program's start are reported at common/'s hook point,
// beside the renderer's own hook points.
namespace hooks {
using ::hooks::StepReached;
}  // namespace hooks

namespace {

// How often the monitors are looked at while frames are drawn: not every
// system tells of a monitor switched on or off (Wine, for one, sends no
// WM_DISPLAYCHANGE then), and a new one must not show the live desktop for long.
constexpr UINT_PTR kMonitorCheck = 1;
constexpr UINT kMonitorCheckMs = 500;
// While resting no frame is drawn: a press that reaches the window or the
// watch wakes the loop, which looks at it at once, and the key's own state is
// looked at this often (about two of the system's 15.6 ms timer ticks) where
// neither can hear it; waking this often while nothing is drawn costs next to
// nothing.
constexpr DWORD kEscapeLookMs = 20;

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

std::int64_t CounterFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// Asked for when the effect's window shows, and only then: a window that
// takes the keyboard later keeps it. A refusal (this program was given no
// right to the foreground) is no failure: Escape is read from the keyboard
// itself all the same, so it is not traced.
void TakeForeground(HWND window) { SetForegroundWindow(window); }

std::int64_t Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

Renderer::Renderer(HINSTANCE instance) : instance_(instance), pace_(CounterFrequency()), display_(instance) {}

Renderer::~Renderer() {
    Teardown();
    // Destroyed here, while every member is alive: its WM_DESTROY still reaches this object.
    window_.Reset();
}

// The steps of a run: the snapshot's work begins, the windows open, the
// clock starts, the first frames hide the desktop and bring the picture, and
// frames follow until the program ends.
int Renderer::Run(const velmora::RendererArguments& arguments) {
    // The snapshot's work starts first and runs beside the window's.
    const std::vector<effect::Monitor> monitors = effect::Monitors();
    loader_.Start(arguments, monitors);
    if (!OpenWindows(monitors)) return 0;
    StartClock();
    if (context_.Drawing() && !InitScene()) {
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
    if (!trace::LogIfNull(CreateWindowExW(effect::kCoverStyle, velmora::kRendererTitle, velmora::kRendererTitle,
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, primary.left, primary.top,
                                          primary.Width(), primary.Height(), nullptr, nullptr, instance_, this),
                          L"create the effect's window")) {
        FatalBlow(nullptr, L"Failed to create the effect window.");
        return false;
    }
    const HWND window = window_.Get();
    escapeWatch_.Start(window);
    restWatch_.Start(window);
    display_.Open(window, deviceContext_->Get(), layout, context_);
    ShowWindow(window, SW_SHOW);
    TakeForeground(window);
    UpdateWindow(window);
    display_.FillBlack();
    // As set up from the window's own size, which WM_SIZE has told by now.
    display_.SizePrimary(viewWidth_, viewHeight_);
    hooks::StepReached(contract::step::kContextDone);
    return true;
}

void Renderer::StartClock() {
    clock_.Start(CounterFrequency(), Now());
    if (context_.Drawing()) pace_.LoadSwapControl();
    pace_.Follow();
}

void Renderer::ShowFirstFrames() {
    // The loader has mostly finished by now; the snapshot itself is given
    // back before the first frame makes the drawing's own buffers.
    loader_.Wait();
    hooks::StepReached(contract::step::kLevelsWaited);
    const int maxSide = context_.MaxTextureSide();
    const std::vector<MonitorView>& views = display_.Views();
    std::vector<std::vector<effect::MipLevel>> levels;
    for (std::size_t i = 0; context_.Drawing() && i < views.size(); ++i)
        levels.push_back(loader_.TakeLevels(i, maxSide));
    loader_.Release();
    // The first frame is black (every layer starts beyond its largest size) and
    // needs no texture: it hides the desktop before the upload. Escape pressed
    // during the set-up ends the run here, before it.
    if (!EndAtEscape() && !restWatch_.Resting()) ShowFrame();
    if (run_.Current() == effect::RunState::kSettingUp && context_.Drawing()) {
        for (std::size_t i = 0; i < views.size(); ++i) context_.Upload(views[i].id, levels[i]);
        hooks::StepReached(contract::step::kTextureDone);
    }
    levels.clear();  // each view holds its part of the snapshot now
    Move(effect::RunEvent::kSetUpDone);
}

// Whenever the queue is empty, the state has its turn: while drawing, the
// next frame once it is due, or the wait for it or for the next message,
// whichever comes first; while resting, the wait for the next message (one
// sent from another thread wakes it too), looking at Escape now and then;
// once ending, nothing: its quit message is on the queue.
int Renderer::Loop() {
    crash::Started();
    hooks::StepReached(contract::step::kRunning);
    MSG msg = {};
    while (true) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else if (run_.Current() == effect::RunState::kDrawing) {
            DrawWhenDue();
        } else if (run_.Current() == effect::RunState::kResting) {
            RestAWhile();
        }
    }
    Move(effect::RunEvent::kEnded);
    return int(msg.wParam);
}

void Renderer::DrawWhenDue() {
    if (EndAtEscape()) return;
    if (const std::int64_t wait = pace_.Wait(Now()))
        pace_.WaitForFrameOrMessage(wait);
    else
        ShowFrame();
}

void Renderer::RestAWhile() {
    if (EndAtEscape()) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, kEscapeLookMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// As the window's own keys or the watch tell it, or as the keyboard itself
// does: the window may never have had the keyboard, another program's window
// may have taken it, and the watch may not have been had.
bool Renderer::EndAtEscape() {
    if (!escapePressed_ && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0) return false;
    Move(effect::RunEvent::kEnded);
    PostQuitMessage(0);
    ShowCursor(TRUE);
    return true;
}

// Drawing watches the monitors every half second; a rest does not, since
// nothing wakes the renderer then, and they are looked at again when it
// draws again. The end gives everything back.
void Renderer::Move(effect::RunEvent event) {
    const effect::RunState before = run_.Current();
    const std::optional<effect::RunState> entered = run_.On(event);
    if (!entered) return;
    const HWND window = window_.Get();
    switch (*entered) {
        case effect::RunState::kDrawing:
            if (before == effect::RunState::kResting) FollowMonitors(false);
            SetTimer(window, kMonitorCheck, kMonitorCheckMs, nullptr);
            break;
        case effect::RunState::kResting:
            KillTimer(window, kMonitorCheck);
            break;
        case effect::RunState::kEnding:
            Teardown();
            break;
        case effect::RunState::kSettingUp:
            break;
    }
}

LRESULT Renderer::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (restWatch_.Notice(message, wParam, lParam)) RestChanged();
    switch (message) {
        case WM_CREATE:
            // -1 makes CreateWindowEx fail, and the program says so.
            created_ = Create(window);
            return created_ ? 0 : -1;
        case WM_SIZE:
            viewWidth_ = LOWORD(lParam);
            viewHeight_ = HIWORD(lParam);
            return 0;
        case WM_DISPLAYCHANGE:
            // Every change of a mode, its refresh among them, comes with this message.
            if (run_.Running()) FollowMonitors(true);
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kMonitorCheck && run_.Running()) FollowMonitors(false);
            return 0;
        case WM_PAINT:
            Expose(window);
            return 0;
        case WM_DESTROY:
            Move(effect::RunEvent::kEnded);
            // A window that never finished its creation leaves no loop to end;
            // a quit message would only close the failure's message box.
            if (created_) PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
        case effect::EscapeWatch::kPressed:
            // The loop looks at it at its next turn, which this message woke.
            if (message == effect::EscapeWatch::kPressed || wParam == VK_ESCAPE) escapePressed_ = true;
            return 0;
        case WM_MOUSEACTIVATE:
            // A click takes the foreground (the click itself ends nothing):
            // Escape reaches the window from then on, whoever had the keyboard.
            return MA_ACTIVATE;
        case WM_POWERBROADCAST:
            return TRUE;
        case WM_WTSSESSION_CHANGE:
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
    context_.Open(dc);
    return true;
}

// The loop's next frame paints the window anyway, and nothing is seen while
// it rests: an exposure is only marked as answered. Where OpenGL cannot draw,
// the windows are painted black again, as the covers' class paints them.
void Renderer::Expose(HWND window) {
    HideCursor();
    display_.FillBlack();
    ValidateRect(window, nullptr);
}

void Renderer::ShowFrame() {
    HideCursor();
    DrawFrame();
    effect::hooks::FrameShown(window_.Get(), clock_.ElapsedSeconds());
}

// The animation's clock stands still while the renderer rests, and the pace
// starts anew: the first frame after a rest is not held, and the blank is
// tried again. Drawing resumes at the loop's next empty queue.
void Renderer::RestChanged() {
    const bool resting = restWatch_.Resting();
    const std::int64_t now = Now();
    pace_.Restart();
    if (resting)
        clock_.Pause(now);
    else
        clock_.Resume(now);
    Move(resting ? effect::RunEvent::kRestBegan : effect::RunEvent::kRestEnded);
    effect::hooks::RestChanged(resting);
}

// The clock moves every view on once per frame, whether its surface can be
// drawn on or not. The context moves from surface to surface only when there
// is more than one, and stays on the last one drawn until the next frame:
// each move costs the driver a flush. The paced surface's swap tells the pace
// whether the blank holds the swaps back.
void Renderer::DrawFrame() {
    const std::int64_t now = Now();
    pace_.FrameBegun(now);
    const float frameSeconds = clock_.Step(now);
    std::vector<MonitorView>& views = display_.Views();
    std::vector<Surface>& surfaces = display_.Surfaces();
    for (std::size_t i = 0; i < views.size() && i < surfaces.size(); ++i) {
        const effect::SceneFrame frame = views[i].scene.Step(frameSeconds);
        Surface& surface = surfaces[i];
        if (!surface.Select(context_)) continue;
        pace_.KeepInterval(surface);
        DrawScene(frame, context_.TextureOf(views[i].id), views[i].aspect);
        surface.Present();
        if (surface.Paced()) pace_.Swapped(Now());
    }
}

// The monitors moved, or a mode changed: the primary's refresh is read again
// (its sources are slow to ask on some systems, so only then), and after a
// move the blank is tried anew on the surfaces as they are now. At every look
// the windows are put on top again where another program's came above them.
void Renderer::FollowMonitors(bool modeChanged) {
    const bool moved = display_.Follow(context_);
    display_.KeepOnTop();
    if (!moved && !modeChanged) return;
    pace_.Follow();
    if (moved) pace_.Restart();
}

// Entering the end, and again at the renderer's own end: safe to call again,
// what has been given back is empty. The effect's window itself goes last,
// with the renderer (or has gone already when this runs from its WM_DESTROY,
// with the windows it owns).
void Renderer::Teardown() {
    escapeWatch_.Stop();
    restWatch_.Stop();
    context_.Close(deviceContext_ ? deviceContext_->Get() : nullptr);
    display_.Close();
    deviceContext_.reset();
}

}  // namespace effect
