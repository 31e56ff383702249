#include "host/toolkit/forms.h"

#include "common/trace.h"
#include "host/toolkit/controls.h"
#include "host/toolkit/readers.h"

namespace tk {
namespace {

constexpr wchar_t kFormClass[] = L"VelmoraForm";

Form* FormOf(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root) return nullptr;
    wchar_t name[32] = {};
    GetClassNameW(root, name, 32);
    if (lstrcmpW(name, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

}  // namespace

bool PreTranslate(MSG& msg) {
    // With no control focused, keys come to the active window as system keys;
    // Tab and Escape then still work (Alt+Tab is the system's).
    const bool keyDown = msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && !(msg.lParam & (1 << 29)));
    if (!keyDown || (msg.wParam != VK_TAB && msg.wParam != VK_ESCAPE)) return false;
    Form* form = FormOf(msg.hwnd);
    if (!form) return false;
    if (msg.wParam == VK_ESCAPE) {
        if (!form->closeOnEscape_) return false;
        // As a dialog asks: a control that wants the key (an open list closes) keeps it.
        const LRESULT wanted = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        if (wanted & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return false;
        // The close button's own command: the form unloads as it does.
        PostMessageW(form->hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (form->tabOrder_.empty()) return false;
    form->TabFrom(msg.hwnd, GetKeyState(VK_SHIFT) < 0);
    return true;
}

Form::Form(Program& program) : Container(this), program_(program) {}

Form::~Form() {
    reader_.reset();
    win::UnbindWindow(window_.Get());
}

reader::Facts Form::RootNode::Facts() const {
    const HWND window = form_.hWnd();
    return reader::Dialog(form_.caption_, window && GetFocus() == window);
}

RECT Form::RootNode::ScreenRect() const {
    RECT r = {0, 0, 0, 0};
    if (const HWND window = form_.hWnd()) {
        GetClientRect(window, &r);
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

void Form::Load() {
    if (loaded_) return;
    win::RegisterBoundClass<Form>(kFormClass);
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
    // The window binds itself to the form as it is made.
    if (!trace::LogIfNull(CreateWindowExW(0, kFormClass, caption_.c_str(), style, 0, 0, width, height, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), this),
                          L"create a form's window"))
        return;
    const HWND window = window_.Get();
    if (border_ == Border::None) {
        // A borderless form: created as a popup, then made a plain caption-less
        // window, so that it can also become another window's child.
        SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~WS_POPUP);
    }
    if (icon_) {
        SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(icon_));
        SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(icon_));
    }
    if (autoRedraw_) image_.Create(ScaleWidth(), ScaleHeight(), backColor_);
    highContrast_ = program_.HighContrast();
    loaded_ = true;
    program_.FormLoaded();
    CreateWindowed(window);
    for (PictureBox* box : pictureBoxes_) box->CreateWindowed(window);
    StartTimers();
    Form_Load();
    // What it holds now is where the readers' notices start from.
    if (window_ && !readerLayout_.empty())
        reader_ = std::make_unique<ReaderServer>(program_.ScreenReaders(), window, readerRoot_);
}

void Form::Show(bool modal) {
    if (!loaded_) Load();
    if (!window_) return;
    if (!shown_) {
        shown_ = true;
        Form_Resize();  // its first size: what it paints is there before it shows
    }
    if (!window_) return;
    ShowWindow(window_.Get(), SW_SHOWNORMAL);
    UpdateWindow(window_.Get());
    if (!modal) return;
    modal_ = true;
    while (loaded_ && program_.PumpMessage()) {
    }
    modal_ = false;
}

void Form::Unload(int unloadMode) {
    if (!loaded_ || unloading_) return;
    Bool16 cancel = kFalse;
    Form_QueryUnload(cancel, unloadMode);
    // A query-unload that ended the program leaves the form to the run's teardown.
    if (cancel || program_.Ending()) return;
    Form_Unload(cancel);
    if (cancel) return;
    unloading_ = true;
    window_.Reset();  // Gone() runs on the way out
}

void Form::Gone() {
    reader_.reset();
    if (!loaded_) return;
    if (!unloading_) {
        // Destroyed from outside (its parent went): it counts as unloaded.
        Bool16 ignored = kFalse;
        unloading_ = true;
        Form_Unload(ignored);
    }
    loaded_ = false;
    unloading_ = false;
    shown_ = false;
    // Unloaded by a sent message (the session's end), the form's modal loop
    // still waits for a posted one before it looks again.
    if (modal_) PostMessageW(nullptr, WM_NULL, 0, 0);
    program_.FormUnloaded();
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

int Form::Left() const { return ToTwipsX(PlaceOf(hWnd()).x); }
int Form::Top() const { return ToTwipsY(PlaceOf(hWnd()).y); }
int Form::Width() const { return ToTwipsX(SizeOf(hWnd()).cx); }
int Form::Height() const { return ToTwipsY(SizeOf(hWnd()).cy); }

void Form::Move(int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    if (!window_) return;
    MoveWindow(hWnd(), ToPixelsX(leftTwips), ToPixelsY(topTwips), ToPixelsX(widthTwips),
               ToPixelsY(heightTwips), TRUE);
}

int Form::ScaleWidth() const {
    RECT r = {};
    GetClientRect(hWnd(), &r);
    return r.right;
}
int Form::ScaleHeight() const {
    RECT r = {};
    GetClientRect(hWnd(), &r);
    return r.bottom;
}

std::vector<Windowed*> Form::Controls() const {
    std::vector<Windowed*> all = windowed_;
    for (const PictureBox* box : pictureBoxes_) all.insert(all.end(), box->windowed_.begin(), box->windowed_.end());
    return all;
}

void Form::Refresh() {
    if (!window_) return;
    InvalidateRect(hWnd(), nullptr, FALSE);
    UpdateWindow(hWnd());
}

void Form::Render(HDC dc, POINT shift) {
    POINT oldOrigin;
    SetWindowOrgEx(dc, -shift.x, -shift.y, &oldOrigin);
    RECT all = {0, 0, ScaleWidth(), ScaleHeight()};
    FillRect(dc, &all, win::GdiObject<HBRUSH>(CreateSolidBrush(backColor_)).Get());
    if (!image_.empty()) image_.Draw(dc, 0, 0, all.right, all.bottom);
    if (picture_) picture_->DrawAtOwnSize(dc, 0, 0, all.right, all.bottom);
    PaintGraphics(dc);
    // Picture boxes lie above the form's own windowless controls.
    for (const PictureBox* box : pictureBoxes_) box->Paint(dc);
    SetWindowOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}

void Form::Paint() {
    const win::PaintDc paint(hWnd());
    Render(paint.Get(), {0, 0});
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

void Form::ThemeChanged() {
    for (Windowed* control : Controls()) control->ThemeChanged();
    Form_ThemeChanged();
    Refresh();
}

void Form::FocusAfter(const Windowed& disabled) {
    TabFrom(disabled.hWnd(), false);
    // With nothing left to take it, the form keeps the focus, and the keys.
    if (!GetFocus() && window_) ::SetFocus(hWnd());
}

// A change of the system's colours repaints; of its settings, only a change of
// the theme does (the colours come with their own notice).
void Form::ThemeNotice(UINT message) {
    if (message == WM_SETTINGCHANGE && program_.HighContrast() == highContrast_) return;
    highContrast_ = message == WM_SETTINGCHANGE ? !highContrast_ : program_.HighContrast();
    ThemeChanged();
}

LRESULT Form::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An ending program runs no more handlers: its windows only wait for the teardown.
    if (program_.Ending()) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (AnswerCommon(*this, message, wParam, lParam, {}, result)) return result;
    if (ReaderServer::AnswerCommon(reader_.get(), message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            ThemeNotice(message);
            break;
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
                if (focus && IsChild(window, focus)) lastFocus_ = focus;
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
            // Only asked: the end may still be cancelled, and the form goes on.
            return TRUE;
        case WM_ENDSESSION:
            // The session ends for certain once every program has answered;
            // the process may be ended at any moment after this returns.
            if (wParam) Unload(kAppWindows);
            return 0;
        case WM_NCDESTROY:
            // Also sent when the parent's process dies without WM_DESTROY.
            Gone();
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tk
