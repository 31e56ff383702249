#include "host/toolkit/controls.h"

#include "common/trace.h"
#include "common/window_binding.h"
#include "host/toolkit/readers.h"

namespace tk {
namespace {

constexpr wchar_t kUserControlClass[] = L"VelmoraUserControl";

// Colours with the top bit set name a system colour.
COLORREF Resolve(COLORREF colour) {
    return (colour & 0x80000000u) ? GetSysColor(int(colour & 0xFF)) : colour;
}

// Disabled text is embossed, as the system draws it.
void DrawLabelText(HDC dc, const std::wstring& text, RECT r, UINT format, bool enabled,
                   COLORREF colour) {
    if (!enabled) {
        RECT lit = r;
        OffsetRect(&lit, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextW(dc, text.c_str(), int(text.size()), &lit, format);
        colour = GetSysColor(COLOR_GRAYTEXT);
    }
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), int(text.size()), &r, format);
}

}  // namespace

// ---- Picture boxes ---------------------------------------------------------

PictureBox::PictureBox(Form& form, COLORREF backColor)
    : Container(&form), form_(form), backColor_(backColor) {
    form.pictureBoxes_.push_back(this);
}

HWND PictureBox::Window() const { return form_.hWnd(); }

void PictureBox::Move(double left, double top, double width, double height) {
    rect_ = TwipsRect({0, 0}, left, top, width, height);
    image_.Create(rect_.right - rect_.left, rect_.bottom - rect_.top, backColor_);
    Refresh();
}

void PictureBox::SetSize(int widthPixels, int heightPixels) {
    rect_ = {0, 0, widthPixels, heightPixels};
    image_.Create(widthPixels, heightPixels, backColor_);
    Refresh();
}

void PictureBox::Refresh() {
    if (HWND w = Window()) InvalidateRect(w, &rect_, FALSE);
}

void PictureBox::Paint(HDC dc) const {
    const win::SavedDcState clipped(dc);
    IntersectClipRect(dc, rect_.left, rect_.top, rect_.right, rect_.bottom);
    image_.Draw(dc, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top);
    PaintGraphics(dc);
}

// ---- Images, labels, shapes ------------------------------------------------

void ImageControl::SetPicture(const Picture* picture) {
    picture_ = picture;
    Invalidate();
}

void ImageControl::Paint(HDC dc) const {
    if (!picture_) return;
    const RECT r = PixelRect();
    picture_->DrawAtOwnSize(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Label::Label(Container& container) : Graphic(container), font_(container.OwnerForm().FontObject()) {}

void Label::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    Fit();
    Invalidate();
}

void Label::SetFont(const FontSpec& font) {
    font_ = font;
    Fit();
    Invalidate();
}

void Label::SetForeColor(COLORREF colour) {
    foreColor_ = colour;
    Invalidate();
}

void Label::SetContrastColour(SystemColour colour) {
    contrastColour_ = colour;
    Invalidate();
}

void Label::SetAlignment(Alignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Fit();
}

void Label::Fit() {
    if (!autoSize_) return;
    RECT r = {0, 0, 0, 0};
    {
        const win::WindowDc screen(nullptr);
        const win::Selection font(screen.Get(), gdiFont_.Get(font_));
        DrawTextW(screen.Get(), caption_.c_str(), int(caption_.size()), &r,
                  DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    }
    Move(Left(), Top(), double(r.right) * TwipsPerPixelX(), double(r.bottom) * TwipsPerPixelY());
}

void Label::Paint(HDC dc) const {
    const RECT r = PixelRect();
    if (caption_.empty()) return;
    const UINT align = alignment_ == Alignment::Center ? DT_CENTER
                       : alignment_ == Alignment::Right ? DT_RIGHT
                                                        : DT_LEFT;
    // A path has no blanks to break at: long words break where the line ends.
    const UINT format = align | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL;
    const win::Selection font(dc, gdiFont_.Get(font_));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (container_.OwnerForm().HighContrast()) {
        // The theme's own colours, plain: an embossed shadow could stand out more than the text.
        SetTextColor(dc, SystemColourOf(Enabled() ? contrastColour_ : SystemColour::GrayText));
        RECT box = r;
        DrawTextW(dc, caption_.c_str(), int(caption_.size()), &box, format);
    } else {
        DrawLabelText(dc, caption_, r, format, Enabled(), Resolve(foreColor_));
    }
    SetBkMode(dc, oldMode);
}

void Shape::Paint(HDC dc) const {
    const RECT r = PixelRect();
    const COLORREF colour =
        container_.OwnerForm().HighContrast() ? SystemColourOf(SystemColour::WindowText) : RGB(0, 0, 0);
    const win::GdiObject<HPEN> pen(CreatePen(PS_INSIDEFRAME, 1, colour));
    const win::Selection outline(dc, pen.Get());
    const win::Selection hollow(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

// ---- Combo boxes -----------------------------------------------------------

ComboBox::ComboBox(Container& container) : Windowed(container) {}

ComboBox::~ComboBox() = default;

void ComboBox::Create(HWND parent) {
    const RECT r = PixelRect();
    // The height given to a drop-down combo box includes its open list.
    hwnd_ = trace::LogIfNull(CreateWindowExW(0, L"COMBOBOX", L"",
                                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN |
                                                 CBS_AUTOHSCROLL,
                                             r.left, r.top, r.right - r.left, 200, parent, nullptr,
                                             GetModuleHandleW(nullptr), nullptr),
                             L"create a combo box");
    if (!hwnd_) return;
    SendMessageW(hwnd_, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (const auto& item : items_) SendMessageW(hwnd_, CB_ADDSTRING, 0, LPARAM(item.c_str()));
    SetWindowTextW(hwnd_, text_.c_str());
    EnableWindow(hwnd_, WindowEnabled());
    if (const Label* label = namedBy_)
        readerName_ = std::make_unique<ReaderName>(container_.OwnerForm().OwnerProgram().ScreenReaders(), hwnd_,
                                                   [label] { return label->Caption(); });
}

void ComboBox::SetText(const std::wstring& text) {
    text_ = text;
    if (hwnd_) SetWindowTextW(hwnd_, text.c_str());
}

std::wstring ComboBox::Text() const {
    if (!hwnd_) return text_;
    std::wstring text(std::size_t(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(hwnd_, &text[0], int(text.size()))));
    return text;
}

void ComboBox::AddItem(const std::wstring& item) {
    items_.push_back(item);
    if (hwnd_) SendMessageW(hwnd_, CB_ADDSTRING, 0, LPARAM(item.c_str()));
}

// ---- User controls ---------------------------------------------------------

UserControl::UserControl(Container& container, double left, double top, double width,
                         double height, PropertyBag saved)
    : Windowed(container), Container(&container.OwnerForm()), saved_(std::move(saved)) {
    Windowed::Move(left, top, width, height);
}

UserControl::~UserControl() {
    reader_.reset();
    win::UnbindWindow(hwnd_);
}

void UserControl::Unbind() {
    reader_.reset();  // the window has gone: its objects answer no more
    hwnd_ = nullptr;
}

void UserControl::Create(HWND parent) {
    win::RegisterBoundClass<UserControl>(kUserControlClass);
    const RECT r = Windowed::PixelRect();
    // The window binds itself to the control as it is made.
    if (!trace::LogIfNull(CreateWindowExW(0, kUserControlClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                                          r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                                          GetModuleHandleW(nullptr), this),
                          L"create a user control"))
        return;
    EnableWindow(hwnd_, WindowEnabled());
    image_.Create(r.right - r.left, r.bottom - r.top, backColor_);
    // As a control loaded with its form: its saved properties, then its size.
    UserControl_ReadProperties(saved_);
    UserControl_Resize();
    StartTimers();
    if (ReaderNode* node = UserControl_ReaderNode())
        reader_ = std::make_unique<ReaderServer>(container_.OwnerForm().OwnerProgram().ScreenReaders(), hwnd_, *node);
}

void UserControl::SetBackStyle(std::int16_t style) {
    backStyle_ = style;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void UserControl::Clear() { image_.Fill(backColor_); }

void UserControl::Refresh() {
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

void UserControl::PaintPicture(const Picture& picture, double x, double y, double width,
                               double height, int srcX, int srcY, int srcWidth, int srcHeight) {
    // The destination's edges are rounded, not its size, so pieces meet without a gap.
    const int left = ToPixelsX(x), top = ToPixelsY(y);
    const int right = ToPixelsX(x + width), bottom = ToPixelsY(y + height);
    picture.Stretch(image_.dc(), left, top, right - left, bottom - top, srcX, srcY, srcWidth, srcHeight);
}

void UserControl::Paint() {
    const win::PaintDc paint(hwnd_);
    const HDC dc = paint.Get();
    if (backStyle_ == 0) {
        // Transparent: what the form shows behind the control, then its windowless controls.
        RECT r;
        GetWindowRect(hwnd_, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
        container_.OwnerForm().Render(dc, {-r.left, -r.top});
    } else {
        image_.Draw(dc, 0, 0, image_.width(), image_.height());
    }
    PaintGraphics(dc);
}

LRESULT UserControl::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (container_.OwnerForm().OwnerProgram().Ending()) return DefWindowProcW(window, message, wParam, lParam);
    // A press of the left button takes the focus, as a push button does; the
    // focus notice comes before the mouse-down notice.
    if (message == WM_LBUTTONDOWN && GetFocus() != hwnd_) ::SetFocus(hwnd_);
    const SelfMouse self = {
        [this](int b, int s, double x, double y) { UserControl_MouseDown(b, s, x, y); },
        [this](int b, int s, double x, double y) { UserControl_MouseMove(b, s, x, y); },
        [this](int b, int s, double x, double y) { UserControl_MouseUp(b, s, x, y); },
    };
    LRESULT result = 0;
    if (AnswerCommon(*this, message, wParam, lParam, self, result)) return result;
    if (ReaderServer::AnswerCommon(reader_.get(), message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SETFOCUS:
            UserControl_GotFocus();
            return 0;
        case WM_KILLFOCUS:
            UserControl_LostFocus();
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tk
