#include "forms.h"

#include <windowsx.h>

#include <cmath>

#include "controls.h"

namespace tk {
namespace {

constexpr wchar_t kFormClass[] = L"VelmoraForm";

int loadedForms = 0;
bool startUpReturned = false;

void FormGoneFromProgram() {
    if (--loadedForms == 0 && startUpReturned) PostQuitMessage(0);
}

int ToPixelsX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }

RECT TwipsRect(POINT origin, double left, double top, double width, double height) {
    const int x = origin.x + ToPixelsX(left);
    const int y = origin.y + ToPixelsY(top);
    return {x, y, x + ToPixelsX(width), y + ToPixelsY(height)};
}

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

void RegisterFormClass(HINSTANCE instance) {
    WNDCLASSW form = {};
    form.lpfnWndProc = ObjectWindowProc<Form>;
    form.hInstance = instance;
    form.hCursor = LoadCursor(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    RegisterClassW(&form);
}

Form* FormOf(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root) return nullptr;
    wchar_t name[32] = {};
    GetClassNameW(root, name, 32);
    if (lstrcmpW(name, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

// One message of a modal form's loop; false at the program's quit message,
// which is left for the outer loop.
bool Pump() {
    MSG msg;
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    if (PreTranslate(msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace

// ---- Application ---------------------------------------------------------

int Run(void (*startUp)()) {
    RegisterFormClass(GetModuleHandleW(nullptr));
    startUp();
    startUpReturned = true;
    if (loadedForms == 0) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

bool PreTranslate(MSG& msg) {
    // With no control focused, keys come to the active window as system keys;
    // Tab then still moves the focus (Alt+Tab is the system's).
    const bool tab = msg.wParam == VK_TAB &&
                     (msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && !(msg.lParam & (1 << 29))));
    if (!tab) return false;
    Form* form = FormOf(msg.hwnd);
    if (!form || form->tabOrder_.empty()) return false;
    form->TabFrom(msg.hwnd, GetKeyState(VK_SHIFT) < 0);
    return true;
}

// ---- Timers --------------------------------------------------------------

bool TimerOwner::TickTimer(WPARAM id) {
    if (id < 1 || id > timers_.size()) return false;
    Timer* timer = timers_[id - 1];
    if (timer->enabled_) timer->onTick_();
    return true;
}

void TimerOwner::StartTimers() {
    for (Timer* timer : timers_) timer->Start();
}

Timer::Timer(TimerOwner& owner, UINT interval, bool enabled, std::function<void()> onTick)
    : owner_(owner), interval_(interval), enabled_(enabled), onTick_(std::move(onTick)) {
    owner.timers_.push_back(this);
    id_ = UINT(owner.timers_.size());
}

void Timer::Start() {
    if (enabled_ && interval_ > 0 && owner_.TimerWindow())
        SetTimer(owner_.TimerWindow(), id_, interval_, nullptr);
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!owner_.TimerWindow()) return;
    if (enabled_)
        Start();
    else
        KillTimer(owner_.TimerWindow(), id_);
}

void Timer::SetInterval(UINT interval) {
    interval_ = interval;
    if (enabled_) Start();  // SetTimer with the same id replaces the old interval
}

// ---- Controls' common ground -----------------------------------------------

Graphic::Graphic(Container& container) : container_(container) {
    container.graphics_.push_back(this);
}

void Graphic::Move(double left, double top, double width, double height) {
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

void Graphic::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Invalidate();
}

RECT Graphic::PixelRect() const { return TwipsRect(container_.Origin(), left_, top_, width_, height_); }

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
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!hwnd_) return;
    const RECT r = PixelRect();
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

RECT Windowed::PixelRect() const { return TwipsRect(container_.Origin(), left_, top_, width_, height_); }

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
    const double tppX = TwipsPerPixelX(), tppY = TwipsPerPixelY();
    auto deliver = [&](const MouseHandler& handler, POINT topLeft) {
        if (handler) handler(button, shift, double(at.x - topLeft.x) * tppX, double(at.y - topLeft.y) * tppY);
    };
    const POINT origin = target ? POINT{target->PixelRect().left, target->PixelRect().top} : POINT{0, 0};
    if (down) {
        if (!held) {
            // The release goes to whoever saw the press, wherever the pointer is then.
            pressed_ = target;
            selfPressed_ = !target;
            SetCapture(Window());
        }
        if (target) deliver(target->MouseDown, origin);
        else deliver(self.down, origin);
        return true;
    }
    if (message == WM_MOUSEMOVE) {
        if (target) deliver(target->MouseMove, origin);
        else deliver(self.move, origin);
        return true;
    }
    // A release ends the capture once no button is held any more.
    const bool last = (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0;
    Graphic* clicked = nullptr;
    if (last) {
        pressed_ = nullptr;
        selfPressed_ = false;
        if (target) {
            const RECT r = target->PixelRect();
            if (PtInRect(&r, at)) clicked = target;
        }
        if (GetCapture() == Window()) ReleaseCapture();
    }
    // The handlers may unload the form: nothing of it is touched after them.
    if (target) deliver(target->MouseUp, origin);
    else deliver(self.up, origin);
    if (clicked && clicked->Click) clicked->Click();
    return true;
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
    if (CurrentMousePointer() == MousePointer::Hourglass) {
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

// ---- Forms ---------------------------------------------------------------

Form::~Form() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Form::Load() {
    if (loaded_) return;
    if (systemScale_) UseSystemScale();
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    int width = 0, height = 0;
    if (border_ == Border::FixedSingle) {
        // Single border, caption and close button; it cannot be resized or minimised.
        style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        RECT r = {0, 0, ToPixelsX(clientWidth_), ToPixelsY(clientHeight_)};
        AdjustWindowRectEx(&r, style, FALSE, 0);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    hwnd_ = CreateWindowExW(0, kFormClass, caption_.c_str(), style, 0, 0, width, height, nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) return;
    if (border_ == Border::None) {
        // A borderless form: created as a popup, then made a plain caption-less
        // window, so that it can also become another window's child.
        SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) & ~WS_POPUP);
    }
    if (icon_) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(icon_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(icon_));
    }
    if (autoRedraw_) image_.Create(ScaleWidth(), ScaleHeight(), backColor_);
    loaded_ = true;
    ++loadedForms;
    CreateWindowed(hwnd_);
    for (PictureBox* box : pictureBoxes_) box->CreateWindowed(hwnd_);
    StartTimers();
    Form_Load();
}

void Form::Show(bool modal) {
    if (!loaded_) Load();
    if (!hwnd_) return;
    if (!shown_) {
        shown_ = true;
        Form_Resize();  // its first size: what it paints is there before it shows
    }
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    if (!modal) return;
    while (loaded_ && Pump()) {
    }
}

void Form::Unload(int unloadMode) {
    if (!loaded_ || unloading_) return;
    Bool16 cancel = kFalse;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel) return;
    Form_Unload(cancel);
    if (cancel) return;
    unloading_ = true;
    DestroyWindow(hwnd_);  // Gone() runs on the way out
}

void Form::Gone() {
    if (!loaded_) return;
    if (!unloading_) {
        // Destroyed from outside (its parent went): it counts as unloaded.
        Bool16 ignored = kFalse;
        unloading_ = true;
        Form_Unload(ignored);
    }
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    loaded_ = false;
    unloading_ = false;
    shown_ = false;
    FormGoneFromProgram();
}

namespace {
// Top-left corner in the parent's client pixels (screen pixels for a top-level window).
POINT PlaceOf(HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    POINT p = {r.left, r.top};
    if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &p);
    return p;
}

SIZE SizeOf(HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}
}  // namespace

int Form::Left() const { return int(std::lround(PlaceOf(hwnd_).x * TwipsPerPixelX())); }
int Form::Top() const { return int(std::lround(PlaceOf(hwnd_).y * TwipsPerPixelY())); }
int Form::Width() const { return int(std::lround(SizeOf(hwnd_).cx * TwipsPerPixelX())); }
int Form::Height() const { return int(std::lround(SizeOf(hwnd_).cy * TwipsPerPixelY())); }

void Form::Move(int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    if (!hwnd_) return;
    MoveWindow(hwnd_, ToPixelsX(leftTwips), ToPixelsY(topTwips), ToPixelsX(widthTwips),
               ToPixelsY(heightTwips), TRUE);
}

int Form::ScaleWidth() const {
    RECT r = {};
    GetClientRect(hwnd_, &r);
    return r.right;
}
int Form::ScaleHeight() const {
    RECT r = {};
    GetClientRect(hwnd_, &r);
    return r.bottom;
}

std::vector<Windowed*> Form::Controls() const {
    std::vector<Windowed*> all = windowed_;
    for (const PictureBox* box : pictureBoxes_) all.insert(all.end(), box->windowed_.begin(), box->windowed_.end());
    return all;
}

void Form::Refresh() {
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

void Form::Render(HDC dc, POINT shift) {
    POINT oldOrigin;
    SetWindowOrgEx(dc, -shift.x, -shift.y, &oldOrigin);
    RECT all = {0, 0, ScaleWidth(), ScaleHeight()};
    HBRUSH brush = CreateSolidBrush(backColor_);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (!image_.empty()) image_.Draw(dc, 0, 0, all.right, all.bottom);
    if (picture_) picture_->DrawAtOwnSize(dc, 0, 0, all.right, all.bottom);
    PaintGraphics(dc);
    // Picture boxes lie above the form's own windowless controls.
    for (const PictureBox* box : pictureBoxes_) box->Paint(dc);
    SetWindowOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}

void Form::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    Render(dc, {0, 0});
    EndPaint(hwnd_, &ps);
}

Graphic* Form::GraphicAt(POINT client) const {
    for (auto it = pictureBoxes_.rbegin(); it != pictureBoxes_.rend(); ++it) {
        const RECT r = (*it)->PixelRect();
        if (PtInRect(&r, client)) return (*it)->GraphicAt(client);
    }
    return Container::GraphicAt(client);
}

HWND Form::FocusTarget() const {
    if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) return lastFocus_;
    for (Windowed* w : tabOrder_)
        if (w->hWnd() && IsWindowEnabled(w->hWnd()) && IsWindowVisible(w->hWnd())) return w->hWnd();
    return nullptr;
}

void Form::TabFrom(HWND focus, bool backwards) {
    const int n = int(tabOrder_.size());
    int current = -1;
    for (int i = 0; i < n; ++i) {
        HWND w = tabOrder_[i]->hWnd();
        if (w && (w == focus || IsChild(w, focus))) current = i;
    }
    for (int step = 1; step <= n; ++step) {
        const int i = ((current < 0 ? (backwards ? 0 : -1) : current) + (backwards ? -step : step) + 2 * n) % n;
        HWND w = tabOrder_[i]->hWnd();
        if (w && IsWindowEnabled(w) && IsWindowVisible(w)) {
            tabOrder_[i]->SetFocus();
            return;
        }
    }
}

void Form::FocusAfter(const Windowed& disabled) {
    TabFrom(disabled.hWnd(), false);
    // With nothing left to take it, the form keeps the focus, and the keys.
    if (!GetFocus() && hwnd_) ::SetFocus(hwnd_);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (AnswerCommon(*this, message, wParam, lParam, {}, result)) return result;
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            if (shown_) Form_Resize();
            return 0;
        case WM_ACTIVATE:
            // Leaving: remember which control had the focus, to give it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS:
            // The form passes the focus on to its control, as a dialog does.
            if (HWND target = FocusTarget()) {
                ::SetFocus(target);
                return 0;
            }
            break;
        case WM_CLOSE:
            Unload(kFormControlMenu);
            return 0;
        case WM_QUERYENDSESSION:
            Unload(kAppWindows);
            return TRUE;
        case WM_NCDESTROY: {
            // Also sent when the parent's process dies without WM_DESTROY.
            HWND hwnd = hwnd_;
            Gone();
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace tk
