#include "display.h"

#include <utility>

#include "../common/trace.h"
#include "effect_hooks.h"

namespace {

constexpr wchar_t kCoverClass[] = L"Velmora_VC_Cover";
constexpr wchar_t kScreenClass[] = L"Velmora_VC_Screen";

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

std::vector<effect::Monitor> effect::Monitors() {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

bool SideWindow::Create(HINSTANCE instance, const wchar_t* className, HWND owner, const effect::ScreenRect& place) {
    if (!trace::LogIfNull(CreateWindowExW(effect::kCoverStyle | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className, L"",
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

void Display::Open(HWND ownWindow, HDC ownDc, const effect::ScreenLayout& layout, RenderingContext& context) {
    ownWindow_ = ownWindow;
    ownDc_ = ownDc;
    AddView(layout.views.front().screen).drawable = context.Drawing();
    for (std::size_t i = 1; i < layout.views.size(); ++i) OpenView(AddView(layout.views[i].screen), context);
    OpenCovers(layout.covers);
}

void Display::SizePrimary(int width, int height) { views_.front().aspect = AspectOf(width, height); }

MonitorView& Display::AddView(const effect::ScreenRect& screen) {
    MonitorView& view = views_.emplace_back();
    view.id = viewsMade_++;
    view.screen = screen;
    view.aspect = AspectOf(screen.Width(), screen.Height());
    view.scene.random.state = effect::ViewSeed(view.id);
    if (effect::hooks::SameLayersOnEveryMonitor()) view.scene.random.state = effect::ViewSeed(0);
    view.scene.SeedAllLayers();
    return view;
}

// A window for another monitor's view, set up for the one rendering context.
void Display::OpenView(MonitorView& view, RenderingContext& context) {
    if (!RegisterSideClasses(instance_)) return;
    view.window = std::make_unique<SideWindow>();
    if (!view.window->Create(instance_, kScreenClass, ownWindow_, view.screen)) return;
    view.drawable = context.Drawing() && view.window->Dc() && context.SetUpDc(view.window->Dc());
    ShowWindow(view.window->Get(), SW_SHOWNOACTIVATE);
}

void Display::OpenCovers(const std::vector<effect::ScreenRect>& places) {
    covers_.clear();
    coverPlaces_ = places;
    if (places.empty() || !RegisterSideClasses(instance_)) return;
    for (const effect::ScreenRect& r : places) {
        auto cover = std::make_unique<SideWindow>();
        if (cover->Create(instance_, kCoverClass, ownWindow_, r)) ShowWindow(cover->Get(), SW_SHOWNOACTIVATE);
        covers_.push_back(std::move(cover));
    }
}

// A monitor switched on, off or moved during the run, or a window moved by
// the system: every monitor is covered again by its own window, in its place.
// A monitor keeps its view (scene and texture) wherever it now lies and
// whichever monitor is now the primary; the effect's window goes to the
// primary and shows the primary's view. A new monitor gets plain layers (the
// snapshot is no longer held, and it may not show that monitor at all).
void Display::Follow(RenderingContext& context) {
    const effect::ScreenLayout layout = effect::LayOutScreens(effect::Monitors(), {});
    std::vector<effect::Shown> shown, covers;
    for (const MonitorView& view : views_)
        shown.push_back({view.screen, PlaceOf(view.window ? view.window->Get() : ownWindow_)});
    for (std::size_t i = 0; i < coverPlaces_.size() && i < covers_.size(); ++i)
        covers.push_back({coverPlaces_[i], PlaceOf(covers_[i]->Get())});
    const effect::Following following = effect::FollowScreens(shown, covers, layout);
    if (!following.changed) return;
    const bool drawing = context.Drawing();
    if (drawing) context.MakeCurrent(ownDc_);
    std::vector<MonitorView> before = std::move(views_);
    views_.clear();
    for (std::size_t i = 0; i < layout.views.size(); ++i) {
        const effect::ScreenRect& screen = layout.views[i].screen;
        if (following.kept[i] >= 0) {
            MonitorView& kept = before[std::size_t(following.kept[i])];
            views_.push_back(std::move(kept));
            kept.id = -1;  // its texture goes on with the view
            views_.back().screen = screen;
            views_.back().aspect = AspectOf(screen.Width(), screen.Height());
        } else if (drawing) {
            context.Upload(AddView(screen).id, {});
        } else {
            AddView(screen);
        }
        MonitorView& view = views_.back();
        if (i == 0) {
            view.window.reset();  // the effect's own window shows the primary's view
            view.drawable = drawing;
            PutInPlace(ownWindow_, screen);
        } else if (view.window && view.window->Get()) {
            PutInPlace(view.window->Get(), screen);
        } else {
            OpenView(view, context);
        }
    }
    for (const MonitorView& gone : before)
        if (gone.id >= 0) context.Release(gone.id);  // while the context is current
    OpenCovers(layout.covers);
    FillBlack(context);
}

// Painted once with GDI after each placement: the system keeps what was drawn
// on a window that no OpenGL draws on, and no frame ever paints over it.
void Display::FillBlack(const RenderingContext& context) const {
    if (context.Drawing() || !ownDc_) return;
    RECT r;
    if (GetClientRect(ownWindow_, &r)) FillRect(ownDc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void Display::Close() {
    views_.clear();
    covers_.clear();
    coverPlaces_.clear();
    ownWindow_ = nullptr;
    ownDc_ = nullptr;
}
