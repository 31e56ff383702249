// The owner-drawn push button Command, without a window: its fields, its
// properties, its saved properties, the drawing steps and the mouse and focus
// state machine. Everything it does to the screen goes through Face, which
// the Win32 control implements with the toolkit and the tests with a recorder.
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <string>

#include "host/toolkit/contrast.h"
#include "host/toolkit/property_bag.h"

namespace button {

enum ButtonState : std::int16_t {
    StateNone = 0,        // Initialize has not run
    StateIdle = 1,        // not focused, pointer away
    StateHot = 2,         // pointer over it, not focused
    StateFocused = 3,     // focused, pointer away
    StateFocusedHot = 4,  // focused and pointer over it
};

// The six look pictures, 64 x 25 pixels each; their outer band, 4 pixels wide,
// is the frame.
enum class Look { Normal, HighLight, Pressed, Disable, HighLightSelect, Selected };
constexpr int kLookCount = 6;
constexpr int kLookWidth = 64;
constexpr int kLookHeight = 25;
constexpr int kLookBand = 4;

// Mouse buttons as the toolkit reports them.
constexpr int kLeftButton = 1;

struct TriVertex {
    std::int32_t x = 0, y = 0;
    std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const TriVertex& o) const {
        return x == o.x && y == o.y && red == o.red && green == o.green && blue == o.blue &&
               alpha == o.alpha;
    }
};

struct GradientRect {
    std::uint32_t upperLeft = 0, lowerRight = 0;
};

// x, y, width, height.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// A frame piece: where it goes on the control, in twips, and where it comes
// from in the look picture, in the picture's own pixels. The destination
// follows the screen's scale; the source is the same at every scale.
struct Piece {
    Box destination;
    Box source;
};

// A look as it is drawn while a high-contrast theme is on: a plain face and a
// frame in the theme's colours instead of the gradient and the picture's
// frame, the caption in the colour paired with the face, and a focus
// rectangle on each look of a focused button.
struct PlainLook {
    tk::SystemColour face, frame, caption;
    int frameWidth;  // pixels
    bool focusRectangle;
    bool operator==(const PlainLook& o) const {
        return face == o.face && frame == o.frame && caption == o.caption && frameWidth == o.frameWidth &&
               focusRectangle == o.focusRectangle;
    }
};
PlainLook PlainLookFor(Look look);

// What lies under the mouse pointer at a tick of the pointer watch.
enum class Under { OwnWindow, ContainerWindow, OtherWindow };

class Face {
public:
    virtual ~Face() = default;
    // The control's size in twips, as its container gives it.
    virtual double WidthTwips() const = 0;
    virtual double HeightTwips() const = 0;
    // Inner size in pixels (the gradient is the one step that works in pixels).
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    virtual void ClearFace() = 0;
    virtual void FillGradient(const TriVertex (&vertices)[2], const GradientRect& mesh) = 0;
    virtual void PaintLook(Look look, const Piece& piece) = 0;
    virtual void RefreshFace() = 0;
    // Whether a high-contrast theme is on, and the drawing it takes instead
    // of the gradient and the pieces.
    virtual bool HighContrast() const = 0;
    virtual void PaintPlain(const PlainLook& look) = 0;

    // The caption label.
    virtual double CaptionHeight() const = 0;
    virtual void PlaceCaption(double top, double left, double width) = 0;
    virtual void SetCaptionEnabled(bool enabled) = 0;
    virtual std::uint32_t CaptionColour() const = 0;
    virtual void SetCaptionColour(std::uint32_t colour) = 0;
    virtual std::wstring CaptionText() const = 0;
    virtual void SetCaptionText(const std::wstring& caption) = 0;
    virtual tk::FontSpec CaptionFont() const = 0;
    virtual void SetCaptionFont(const tk::FontSpec& font) = 0;
    virtual tk::FontSpec ContainerFont() const = 0;

    // 1 opaque, 0 transparent.
    virtual std::int16_t FaceBackStyle() const = 0;
    virtual void SetFaceBackStyle(std::int16_t style) = 0;

    virtual void PropertyChanged(const char* name) = 0;
    virtual void StartPointerWatch(unsigned intervalMs) = 0;
    virtual Under WindowUnderPointer() const = 0;
    virtual void RaiseClick() = 0;
};

class CommandModel {
public:
    explicit CommandModel(Face& face) : face_(face) {}

    // Method and properties a container sees.
    void Initialize();
    std::uint8_t Visible();
    void SetVisible(std::uint8_t visible);
    std::uint32_t FontColour();
    void SetFontColour(std::uint32_t colour);
    bool Enabled();
    void SetEnabled(bool enabled);
    std::wstring Caption() const { return face_.CaptionText(); }
    void SetCaption(const std::wstring& caption);
    tk::FontSpec Font() const { return face_.CaptionFont(); }
    void SetFont(const tk::FontSpec& font);

    // Saved properties.
    void ReadProperties(const tk::PropertyBag& bag);
    void WriteProperties(tk::PropertyBag& bag);

    // Notices from the toolkit (the caption label passes its own on unchanged).
    void Resize() { ShowEnabledLook(); }
    void MouseMove(int button);
    void MouseDown(int button);
    void MouseUp(int button);
    void GotFocus();
    void LostFocus();
    void PointerWatchTick();
    // The theme changed: the look shown is drawn again in it.
    void Redraw() { DrawLook(shownLook_); }
    // A reader's default action: Click, as a release of the mouse raises it,
    // whatever the pointer did; nothing while disabled. False when nothing was done.
    bool DefaultAction();

    ButtonState State() const { return buttonState_; }
    bool IsEnabled() const { return isEnabled_; }
    bool LeftDown() const { return leftDown_; }
    std::uint8_t FirstRun() const { return firstRun_; }
    bool InvertGradient() const { return invertGradient_; }
    const TriVertex (&GradientVertices() const)[2] { return gradientVertices_; }
    const GradientRect& GradientMesh() const { return gradientMesh_; }

    // The eight frame pieces for a control of w x h twips, in drawing order:
    // top-left corner, top edge, top-right corner, right edge, bottom-right
    // corner, bottom edge, bottom-left corner, left edge.
    // A piece value that does not fit 16 bits keeps what the last drawing left.
    std::array<Piece, 8> Pieces(double widthTwips, double heightTwips);

private:
    void DrawLook(Look look);
    void PaintGradient();
    void PointerLeft();
    void ShowEnabledLook();
    void ApplyNormalLook();

    Face& face_;

    // The fields, in their order.
    GradientRect gradientMesh_;
    TriVertex gradientVertices_[2];
    bool invertGradient_ = false;
    std::uint8_t firstRun_ = 0;
    ButtonState buttonState_ = StateNone;
    // W - 120, H - 120, W - 60, H - 60; a value that does not fit keeps the last one.
    std::int16_t pieceGeometry_[4] = {0, 0, 0, 0};
    bool leftDown_ = false;
    bool isEnabled_ = false;
    Look shownLook_ = Look::Normal;  // the last one drawn, for a change of theme
};

// The colour of a colour text such as "&HC6C5D7" as a gradient vertex reads it:
// the hexadecimal digit pairs 1, 3 and 5 are red, green and blue, each the high
// byte of its 16-bit channel.
TriVertex VertexColour(const std::wstring& colourText);

}  // namespace button
