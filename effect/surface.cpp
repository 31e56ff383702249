#include "effect/surface.h"

#include <GL/gl.h>

#include "common/trace.h"
#include "effect/effect_hooks.h"

namespace effect {

namespace {

constexpr wchar_t kCoverClass[] = L"Velmora_VC_Cover";
constexpr wchar_t kScreenClass[] = L"Velmora_VC_Screen";

}  // namespace

// Black covers, and the other monitors' views, which OpenGL draws (their own
// DC holds the pixel format).
bool SideWindow::RegisterClasses(HINSTANCE instance) {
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

bool SideWindow::Create(HINSTANCE instance, bool drawn, HWND owner, const effect::ScreenRect& place) {
    if (!trace::LogIfNull(CreateWindowExW(effect::kCoverStyle | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                          drawn ? kScreenClass : kCoverClass, L"",
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place.left, place.top,
                                          place.Width(), place.Height(), owner, nullptr, instance, this),
                          L"open a window on a monitor"))
        return false;
    dc_.emplace(window_.Get());
    ShowWindow(window_.Get(), SW_SHOWNOACTIVATE);
    return true;
}

// A click on it gives the keyboard to its owner, the effect's window: the
// click is the user's, so the system lets this program take the foreground
// then, also from a window it cannot read the keys of (one run as
// administrator). It stays unactivated itself; should it get the focus all
// the same, it hands it back to its owner.
LRESULT SideWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            SetForegroundWindow(GetWindow(window, GW_OWNER));
            return MA_NOACTIVATE;
        case WM_SETFOCUS:
            SetFocus(GetWindow(window, GW_OWNER));
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

Surface::Surface(HWND window, HDC dc, bool drawable) : window_(window), dc_(dc), drawable_(drawable) {}

Surface::Surface(HINSTANCE instance, HWND owner, const effect::ScreenRect& place, RenderingContext& context)
    : own_(std::make_unique<SideWindow>()) {
    if (!SideWindow::RegisterClasses(instance) || !own_->Create(instance, true, owner, place)) return;
    window_ = own_->Get();
    dc_ = own_->Dc();
    drawable_ = context.Drawing() && dc_ && context.SetUpDc(dc_);
}

effect::ScreenRect PlaceOf(HWND window) {
    RECT r;
    if (!window || !GetWindowRect(window, &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

void PutOnTop(HWND window, const ScreenRect& place) {
    if (!window) return;
    const UINT keepSize = PlaceOf(window) == place ? SWP_NOMOVE | SWP_NOSIZE : 0;
    SetWindowPos(window, HWND_TOPMOST, place.left, place.top, place.Width(), place.Height(),
                 keepSize | SWP_NOACTIVATE);
}

namespace {

// The system's order of top-level windows read from the top, as one snapshot.
struct Stacking {
    DWORD ours = GetCurrentProcessId();
    bool anotherAbove = false;
    std::vector<HWND> overtopped;
};

BOOL CALLBACK NoteWindow(HWND window, LPARAM stacking) {
    auto& seen = *reinterpret_cast<Stacking*>(stacking);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != seen.ours)
        seen.anotherAbove = seen.anotherAbove || IsWindowVisible(window);
    else if (seen.anotherAbove)
        seen.overtopped.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOvertopped() {
    Stacking stacking;
    EnumWindows(NoteWindow, reinterpret_cast<LPARAM>(&stacking));
    return stacking.overtopped;
}

effect::ScreenRect Surface::Place() const { return effect::PlaceOf(window_); }

void Surface::PutOn(const effect::ScreenRect& screen) const { effect::PutOnTop(window_, screen); }

bool Surface::Select(RenderingContext& context) const {
    if (!drawable_ || !dc_ || !context.MoveTo(dc_)) return false;
    RECT r;
    if (!GetClientRect(window_, &r)) return false;
    glViewport(0, 0, r.right - r.left, r.bottom > r.top ? r.bottom - r.top : 1);
    return true;
}

void Surface::Present() const {
    SwapBuffers(dc_);
    effect::hooks::Swapped(window_, interval_.value_or(0), Paced());
}

void Surface::FillBlackUndrawn() const {
    if (drawable_ || !dc_) return;
    RECT r;
    if (GetClientRect(window_, &r)) FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace effect
