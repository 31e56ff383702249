#include "host/toolkit/control_base.h"

#include <windowsx.h>

#include "host/toolkit/application.h"
#include "host/toolkit/forms.h"
#include "host/toolkit/run_loop.h"

namespace tk {
namespace {

int MouseButtonOf(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 1;
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 2;
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: return 4;
        default:  // a move reports the buttons held
            return ((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) |
                   ((wParam & MK_MBUTTON) ? 4 : 0);
    }
}

int ShiftOf(WPARAM wParam) {
    return ((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0) |
           ((GetKeyState(VK_MENU) < 0) ? 4 : 0);
}

}  // namespace

RECT TwipsRect(POINT origin, double left, double top, double width, double height) {
    const int x = origin.x + ToPixelsX(left);
    const int y = origin.y + ToPixelsY(top);
    return {x, y, x + ToPixelsX(width), y + ToPixelsY(height)};
}

void TwipsPlace::Place(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

Graphic::Graphic(Container& container) : container_(container) {
    container.graphics_.push_back(this);
}

void Graphic::Move(double left, double top, double width, double height) {
    Invalidate();
    Place(left, top, width, height);
    Invalidate();
}

void Graphic::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Invalidate();
}

RECT Graphic::PixelRect() const { return PixelsFrom(container_.Origin()); }

RECT Graphic::ScreenRect() const {
    RECT r = PixelRect();
    if (HWND w = container_.Window()) MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Graphic::Invalidate() const {
    if (HWND w = container_.Window()) {
        RECT r = PixelRect();
        InvalidateRect(w, &r, FALSE);
    }
}

Windowed::Windowed(Container& container) : container_(container) {
    container.windowed_.push_back(this);
}

void Windowed::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

void Windowed::Move(double left, double top, double width, double height) {
    Place(left, top, width, height);
    if (!hwnd_) return;
    const RECT r = PixelRect();
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

RECT Windowed::ScreenRect() const {
    RECT r = {0, 0, 0, 0};
    if (hwnd_) GetWindowRect(hwnd_, &r);
    return r;
}

RECT Windowed::PixelRect() const { return PixelsFrom(container_.Origin()); }

void Windowed::SetWindowEnabled(bool enabled) {
    windowEnabled_ = enabled;
    if (!hwnd_) return;
    HWND focus = GetFocus();
    const bool focused = focus && (focus == hwnd_ || IsChild(hwnd_, focus));
    EnableWindow(hwnd_, enabled);  // a disabled window loses the focus to nobody
    if (!enabled && focused) container_.OwnerForm().FocusAfter(*this);
}

void Container::PaintGraphics(HDC dc) const {
    for (const Graphic* g : graphics_) g->Paint(dc);
}

Graphic* Container::GraphicAt(POINT client) const {
    for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
        const RECT r = (*it)->PixelRect();
        if ((*it)->enabled_ && PtInRect(&r, client)) return *it;
    }
    return nullptr;
}

void Container::CreateWindowed(HWND parent) {
    for (Windowed* w : windowed_) w->Create(parent);
}

bool Container::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam, const SelfMouse& self) {
    if (message == WM_CAPTURECHANGED && HWND(lParam) != Window()) {
        // Another window took the mouse (a menu, a switch of programs): no release will come.
        pressed_ = nullptr;
        selfPressed_ = false;
        return false;
    }
    const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    if (!down && !up && message != WM_MOUSEMOVE) return false;
    const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool held = pressed_ || selfPressed_;
    Graphic* target = held ? pressed_ : GraphicAt(at);
    const int button = MouseButtonOf(message, wParam);
    const int shift = ShiftOf(wParam);
    const POINT origin = target ? POINT{target->PixelRect().left, target->PixelRect().top} : POINT{0, 0};
    // Positions in twips from the control's top-left corner.
    const double tppX = TwipsPerPixelX(), tppY = TwipsPerPixelY();
    auto deliver = [&](const MouseHandler& handler) {
        if (handler) handler(button, shift, double(at.x - origin.x) * tppX, double(at.y - origin.y) * tppY);
    };
    if (down) {
        if (!held) {
            // The release goes to whoever saw the press, wherever the pointer is then.
            pressed_ = target;
            selfPressed_ = !target;
            SetCapture(Window());
        }
        deliver(target ? target->MouseDown : self.down);
    } else if (message == WM_MOUSEMOVE) {
        deliver(target ? target->MouseMove : self.move);
    } else {
        // A release ends the capture once no button is held any more.
        Graphic* clicked = (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 ? Released(target, at) : nullptr;
        // The handlers may unload the form: nothing of it is touched after them.
        deliver(target ? target->MouseUp : self.up);
        if (clicked && clicked->Click) clicked->Click();
    }
    return true;
}

Graphic* Container::Released(Graphic* target, POINT at) {
    pressed_ = nullptr;
    selfPressed_ = false;
    Graphic* clicked = nullptr;
    if (target) {
        const RECT r = target->PixelRect();
        if (PtInRect(&r, at)) clicked = target;
    }
    if (GetCapture() == Window()) ReleaseCapture();
    return clicked;
}

bool Container::AnswerCommon(TimerOwner& timers, UINT message, WPARAM wParam, LPARAM lParam,
                             const SelfMouse& self, LRESULT& result) {
    result = 0;
    if (RouteMouse(message, wParam, lParam, self)) return true;
    switch (message) {
        case WM_TIMER:
            timers.TickTimer(wParam);
            return true;
        case WM_ERASEBKGND:
            result = 1;  // WM_PAINT fills the background
            return true;
        case WM_SETCURSOR:
            result = TRUE;
            return SetCursorFor(lParam);
    }
    return false;
}

bool Container::SetCursorFor(LPARAM lParam) {
    if (OwnerForm().OwnerProgram().CurrentMousePointer() == MousePointer::Hourglass) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return true;
    }
    if (LOWORD(lParam) != HTCLIENT) return false;
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(Window(), &at);
    Graphic* g = GraphicAt(at);
    if (!g || !g->mousePointer) return false;
    SetCursor(g->mousePointer);
    return true;
}

}  // namespace tk
