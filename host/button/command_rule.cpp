#include "host/button/command_rule.h"

#include <cstdio>

#include "common/numbers.h"

namespace button {
namespace {

// Sizes on the control, in twips (4 pixels at 96 dpi).
constexpr int kCorner = 60;
constexpr int kCaptionOffset = 20;
// Where the pieces lie in a look picture, in its pixels: fixed, not measured.
constexpr int kPictureEdgeLength = kLookWidth - 2 * kLookBand;   // 56
constexpr int kPictureSideLength = kLookHeight - 2 * kLookBand;  // 17
constexpr int kPictureFar = kLookWidth - kLookBand;              // 60
constexpr int kPictureBottom = kLookHeight - kLookBand;          // 21

constexpr wchar_t kFaceWhite[] = L"&HFFFFFF";
constexpr wchar_t kFaceTint[] = L"&HC6C5D7";

constexpr unsigned kPointerWatchMs = 100;

void Keep16(std::int16_t& field, double value) {
    if (const auto v = numbers::ToInt16(value)) field = *v;
}

}  // namespace

TriVertex VertexColour(const std::wstring& colourText) {
    TriVertex v;
    const auto number = numbers::HexNumber(colourText);
    if (!number) return v;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", unsigned(*number));
    const std::string hex = digits;
    auto channel = [&](std::size_t at) {
        const std::string pair = (at < hex.size() ? hex.substr(at, 2) : std::string()) + "00";
        return std::uint16_t(std::stoul(pair, nullptr, 16));
    };
    v.red = channel(0);
    v.green = channel(2);
    v.blue = channel(4);
    return v;
}

// ---- properties --------------------------------------------------------------

void CommandModel::Initialize() {
    buttonState_ = StateIdle;
    face_.StartPointerWatch(kPointerWatchMs);
}

std::uint8_t CommandModel::Visible() {
    if (face_.FaceBackStyle() == 0) return 0;
    ApplyNormalLook();
    return 255;
}

void CommandModel::SetVisible(std::uint8_t visible) {
    if (visible == 0) {
        face_.SetFaceBackStyle(0);
    } else {
        face_.SetFaceBackStyle(1);
        ApplyNormalLook();
    }
    face_.PropertyChanged("Visible");
}

std::uint32_t CommandModel::FontColour() {
    const std::uint32_t colour = face_.CaptionColour();
    ApplyNormalLook();
    return colour;
}

void CommandModel::SetFontColour(std::uint32_t colour) {
    face_.SetCaptionColour(colour);
    ApplyNormalLook();
    face_.PropertyChanged("FontColour");
}

bool CommandModel::Enabled() {
    if (firstRun_ == 0) {
        // A fresh control finishes its set-up at the first read.
        ApplyNormalLook();
        firstRun_ = 1;
        isEnabled_ = true;
    }
    const bool result = isEnabled_;
    ShowEnabledLook();
    return result;
}

void CommandModel::SetEnabled(bool enabled) {
    isEnabled_ = enabled;
    face_.PropertyChanged("Enabled");
    ShowEnabledLook();
}

void CommandModel::SetCaption(const std::wstring& caption) {
    face_.SetCaptionText(caption);
    face_.PropertyChanged("Caption");
}

void CommandModel::SetFont(const tk::FontSpec& font) {
    face_.SetCaptionFont(font);
    face_.PropertyChanged("Font");
}

void CommandModel::ShowEnabledLook() {
    if (isEnabled_) {
        DrawLook(Look::Normal);
        face_.SetCaptionEnabled(true);
    } else {
        DrawLook(Look::Disable);
        face_.SetCaptionEnabled(false);
    }
}

void CommandModel::ApplyNormalLook() {
    if (!isEnabled_) return;
    face_.SetCaptionEnabled(true);
    if (firstRun_ == 0) face_.SetCaptionColour(0);
    DrawLook(Look::Normal);
}

// ---- saved properties ----------------------------------------------------------

void CommandModel::ReadProperties(const tk::PropertyBag& bag) {
    // A key that does not convert is skipped; the others are still read.
    if (auto v = tk::AsBool(bag.Read("Enabled", std::int64_t(-1)))) isEnabled_ = *v;
    if (auto v = tk::AsText(bag.Read("Caption", std::wstring(L"Command1")))) face_.SetCaptionText(*v);
    if (auto v = tk::AsFont(bag.Read("Font", face_.ContainerFont()))) face_.SetCaptionFont(*v);
    if (auto v = tk::AsByte(bag.Read("FirstRun", std::wstring(L"1")))) firstRun_ = *v;
    if (auto v = tk::AsInt32(bag.Read("FontColour", std::wstring(L"0"))))
        face_.SetCaptionColour(std::uint32_t(*v));
    if (auto v = tk::AsInt16(bag.Read("Visible", std::wstring(L"1"))); v && (*v == 0 || *v == 1))
        face_.SetFaceBackStyle(*v);
    ApplyNormalLook();
}

void CommandModel::WriteProperties(tk::PropertyBag& bag) {
    bag.Write("Enabled", std::int64_t(isEnabled_ ? -1 : 0), std::int64_t(-1));
    bag.Write("Caption", face_.CaptionText(), std::wstring(L"Command"));
    bag.Write("FirstRun", std::int64_t(firstRun_), std::wstring(L"1"));
    bag.Write("Font", face_.CaptionFont(), face_.ContainerFont());
    bag.Write("FontColour", std::int64_t(std::int32_t(face_.CaptionColour())), std::wstring(L"0"));
    bag.Write("Visible", std::int64_t(face_.FaceBackStyle()), std::wstring(L"1"));
    ApplyNormalLook();
}

// ---- drawing ---------------------------------------------------------------------

std::array<Piece, 8> CommandModel::Pieces(double widthTwips, double heightTwips) {
    const double w = numbers::ToInt32(widthTwips).value_or(0);
    const double h = numbers::ToInt32(heightTwips).value_or(0);
    Keep16(pieceGeometry_[0], w - 2 * kCorner);
    Keep16(pieceGeometry_[1], h - 2 * kCorner);
    Keep16(pieceGeometry_[2], w - kCorner);
    Keep16(pieceGeometry_[3], h - kCorner);
    const int edgeW = pieceGeometry_[0], edgeH = pieceGeometry_[1];
    const int farX = pieceGeometry_[2], farY = pieceGeometry_[3];
    const int c = kCorner, b = kLookBand;
    return {{
        {{0, 0, c, c}, {0, 0, b, b}},
        {{c, 0, edgeW, c}, {b, 0, kPictureEdgeLength, b}},
        {{farX, 0, c, c}, {kPictureFar, 0, b, b}},
        {{farX, c, c, edgeH}, {kPictureFar, b, b, kPictureSideLength}},
        {{farX, farY, c, c}, {kPictureFar, kPictureBottom, b, b}},
        {{c, farY, edgeW, c}, {b, kPictureBottom, kPictureEdgeLength, b}},
        {{0, farY, c, c}, {0, kPictureBottom, b, b}},
        {{0, c, c, edgeH}, {0, b, b, kPictureSideLength}},
    }};
}

void CommandModel::DrawLook(Look look) {
    if (buttonState_ == StateIdle || buttonState_ == StateFocused) invertGradient_ = false;
    if (buttonState_ == StateHot) invertGradient_ = true;
    shownLook_ = look;
    const double w = face_.WidthTwips();
    const double h = face_.HeightTwips();
    const auto pieces = Pieces(w, h);
    face_.ClearFace();
    if (face_.HighContrast()) {
        face_.PaintPlain(PlainLookFor(look));
    } else {
        PaintGradient();
        for (const Piece& piece : pieces) face_.PaintLook(look, piece);
    }
    face_.RefreshFace();
    face_.PlaceCaption((h - face_.CaptionHeight() - kCaptionOffset) / 2, 0, w);
}

PlainLook PlainLookFor(Look look) {
    using tk::SystemColour;
    const SystemColour face = look == Look::Pressed ? SystemColour::Highlight : SystemColour::ButtonFace;
    PlainLook plain{face, SystemColour::ButtonText, tk::TextOn(face), 1, false};
    switch (look) {
        case Look::Normal:
            break;
        case Look::Selected:
            plain.focusRectangle = true;
            break;
        case Look::HighLight:
        case Look::HighLightSelect:
            // Under the pointer: a thicker frame in the highlight.
            plain.frame = SystemColour::Highlight;
            plain.frameWidth = 2;
            plain.focusRectangle = look == Look::HighLightSelect;
            break;
        case Look::Pressed:  // pressed, or tabbed onto under the pointer: focused either way
            plain.frame = SystemColour::Highlight;
            plain.frameWidth = 2;
            plain.focusRectangle = true;
            break;
        case Look::Disable:
            plain.frame = plain.caption = SystemColour::GrayText;
            break;
    }
    return plain;
}

void CommandModel::PaintGradient() {
    const TriVertex white = VertexColour(kFaceWhite);
    const TriVertex tint = VertexColour(kFaceTint);
    TriVertex& top = gradientVertices_[0];
    TriVertex& bottom = gradientVertices_[1];
    top = invertGradient_ ? tint : white;
    bottom = invertGradient_ ? white : tint;
    top.x = 0;
    top.y = 0;
    bottom.x = face_.PixelWidth() - 1;
    bottom.y = face_.PixelHeight() - 1;
    top.alpha = bottom.alpha = 0;
    gradientMesh_.upperLeft = 1;
    gradientMesh_.lowerRight = 0;
    face_.FillGradient(gradientVertices_, gradientMesh_);
    face_.RefreshFace();
}

// ---- mouse and focus ---------------------------------------------------------------

void CommandModel::MouseMove(int) {
    if (!isEnabled_) return;
    if (buttonState_ == StateIdle) {
        buttonState_ = StateHot;
        DrawLook(Look::HighLight);
    }
    if (buttonState_ == StateFocused && !leftDown_) {
        buttonState_ = StateFocusedHot;
        DrawLook(Look::HighLightSelect);
    }
}

void CommandModel::MouseDown(int button) {
    if (!isEnabled_) return;
    if (button == kLeftButton) {
        leftDown_ = true;
        DrawLook(Look::Pressed);
    }
}

void CommandModel::MouseUp(int button) {
    if (!isEnabled_) return;
    if (button == kLeftButton) {
        leftDown_ = false;
        if (buttonState_ == StateHot) DrawLook(Look::Normal);
        if (buttonState_ == StateFocusedHot) DrawLook(Look::HighLightSelect);
    }
    // Any button's release clicks, unless the pointer has been seen leaving a focused button.
    if (buttonState_ != StateFocused) face_.RaiseClick();
}

void CommandModel::GotFocus() {
    if (!isEnabled_) return;
    if (buttonState_ != StateHot) {
        buttonState_ = StateFocused;
        DrawLook(Look::Selected);
    } else {
        buttonState_ = StateFocusedHot;
        DrawLook(Look::Pressed);
    }
}

void CommandModel::LostFocus() {
    if (!isEnabled_) return;
    if (buttonState_ != StateIdle) {
        buttonState_ = StateIdle;
        DrawLook(Look::Normal);
    }
}

void CommandModel::PointerWatchTick() {
    if (!isEnabled_) return;
    // Over the caption label, which has no window, the control's own window is found.
    if (face_.WindowUnderPointer() != Under::OwnWindow) PointerLeft();
}

bool CommandModel::DefaultAction() {
    if (!isEnabled_) return false;
    face_.RaiseClick();
    return true;
}

void CommandModel::PointerLeft() {
    if (!isEnabled_) return;
    if (buttonState_ == StateHot) {
        buttonState_ = StateIdle;
        DrawLook(Look::Normal);
    }
    if (buttonState_ == StateFocusedHot) {
        buttonState_ = StateFocused;
        DrawLook(Look::Selected);
    }
}

}  // namespace button
