#include "host/button/command.h"

#include "host/button/button_resources.h"

namespace {

// The face's design font: ＭＳ Ｐゴシック 9.75 pt, Japanese character set.
const tk::FontSpec kSurfaceFont{L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", 9.75, 400, 128};
constexpr double kCaptionHeight = 195;

}  // namespace

namespace button {

Command::Command(tk::Container& container, std::int16_t index, double left, double top,
                 double width, double height, tk::PropertyBag saved)
    : UserControl(container, left, top, width, height, std::move(saved)), index_(index) {
    // The six looks, in the order of button::Look.
    const int ids[kLookCount] = {IDR_LOOK_NORMAL,          IDR_LOOK_HIGHLIGHT, IDR_LOOK_PRESSED, IDR_LOOK_DISABLE,
                                 IDR_LOOK_HIGHLIGHTSELECT, IDR_LOOK_SELECTED};
    for (int i = 0; i < kLookCount; ++i) looks_[i].LoadResource(ids[i]);
    captionLabel_.SetCaption(L"Command");
    captionLabel_.SetFont(kSurfaceFont);
    captionLabel_.SetForeColor(RGB(0, 0, 0));
    captionLabel_.SetAlignment(tk::Alignment::Center);
    captionLabel_.Move(0, 0, width, kCaptionHeight);
    // The caption passes its mouse notices on unchanged, so the whole face behaves alike.
    captionLabel_.MouseDown = [this](int b, int s, double x, double y) { UserControl_MouseDown(b, s, x, y); };
    captionLabel_.MouseMove = [this](int b, int s, double x, double y) { UserControl_MouseMove(b, s, x, y); };
    captionLabel_.MouseUp = [this](int b, int s, double x, double y) { UserControl_MouseUp(b, s, x, y); };
}

int Command::PixelWidth() const {
    return tk::ToPixelsX(Width());
}

int Command::PixelHeight() const {
    return tk::ToPixelsY(Height());
}

void Command::FillGradient(const TriVertex (&vertices)[2], const GradientRect& mesh) {
    TRIVERTEX v[2];
    for (int i = 0; i < 2; ++i) {
        v[i].x = vertices[i].x;
        v[i].y = vertices[i].y;
        v[i].Red = vertices[i].red;
        v[i].Green = vertices[i].green;
        v[i].Blue = vertices[i].blue;
        v[i].Alpha = vertices[i].alpha;
    }
    GRADIENT_RECT rect = {mesh.upperLeft, mesh.lowerRight};
    // Without the gradient library the face keeps its plain colour.
    if (const auto gradientFill = gradientFill_.Get()) gradientFill(hDC(), v, 2, &rect, 1, GRADIENT_FILL_RECT_V);
}

void Command::PaintLook(button::Look look, const button::Piece& piece) {
    const auto& d = piece.destination;
    const auto& s = piece.source;
    PaintPicture(looks_[int(look)], d.x, d.y, d.width, d.height, s.x, s.y, s.width, s.height);
}

void Command::PaintPlain(const PlainLook& look) {
    tk::Picture& image = Image();
    const RECT all = {0, 0, image.width(), image.height()};
    image.Fill(all, tk::SystemColourOf(look.face));
    image.Frame(all, look.frameWidth, tk::SystemColourOf(look.frame));
    if (look.focusRectangle) {
        RECT inside = all;
        InflateRect(&inside, -3, -3);
        // The system's own focus rectangle, in the theme's text colour on the face.
        SetTextColor(image.dc(), tk::SystemColourOf(look.caption));
        SetBkColor(image.dc(), tk::SystemColourOf(look.face));
        DrawFocusRect(image.dc(), &inside);
    }
    captionLabel_.SetContrastColour(look.caption);
}

tk::reader::Facts Command::Facts() const {
    const HWND window = hWnd();
    return tk::reader::PushButton(captionLabel_.Caption(), model_.IsEnabled(), window && GetFocus() == window);
}

void Command::PlaceCaption(double top, double left, double width) {
    captionLabel_.Move(left, top, width, captionLabel_.Height());
}

void Command::SetCaptionColour(std::uint32_t colour) { captionLabel_.SetForeColor(colour); }

void Command::StartPointerWatch(unsigned intervalMs) {
    pointerWatch_.SetInterval(intervalMs);
    pointerWatch_.SetEnabled(true);
}

button::Under Command::WindowUnderPointer() const {
    POINT at = {0, 0};
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    if (under && under == hWnd()) return button::Under::OwnWindow;
    if (under && under == ContainerWindow()) return button::Under::ContainerWindow;
    return button::Under::OtherWindow;
}

void Command::RaiseClick() {
    if (Click) Click(index_);
}

}  // namespace button
