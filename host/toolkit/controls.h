// The controls of the toolkit: picture boxes (also containers), images,
// labels, rectangle shapes, combo boxes and user controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/toolkit/contrast.h"
#include "host/toolkit/forms.h"

namespace tk {

class ReaderName;
class ReaderServer;

// A windowless picture box on its form that keeps a persistent image of its
// inner size: drawing into its DC lands in the image, which its form paints
// and which can be saved. It can hold controls of its own.
class PictureBox final : public Container {
public:
    PictureBox(Form& form, COLORREF backColor);
    void Move(double left, double top, double width, double height);  // twips
    void SetSize(int widthPixels, int heightPixels);                  // at the form's corner
    int ScaleWidth() const { return image_.width(); }
    int ScaleHeight() const { return image_.height(); }
    HDC hDC() const { return image_.dc(); }
    Picture& Image() { return image_; }
    const Picture& Image() const { return image_; }
    void Refresh();

    HWND Window() const override;
    POINT Origin() const override { return {rect_.left, rect_.top}; }

private:
    friend class Form;
    void Paint(HDC dc) const;
    RECT PixelRect() const { return rect_; }
    Form& form_;
    COLORREF backColor_;
    RECT rect_ = {0, 0, 0, 0};
    Picture image_;
};

// A windowless picture, shown at its own size (Picture::DrawAtOwnSize) from
// its top-left corner and cut off at its edges.
class ImageControl final : public Graphic {
public:
    explicit ImageControl(Container& container) : Graphic(container) {}
    void SetPicture(const Picture* picture);
    const Picture* GetPicture() const { return picture_; }

private:
    void Paint(HDC dc) const override;
    const Picture* picture_ = nullptr;
};

enum class Alignment { Left, Right, Center };

// A windowless text on a transparent background; under a high-contrast theme
// in the theme's colour for what it is (window text unless told otherwise),
// grey text while disabled.
class Label final : public Graphic {
public:
    explicit Label(Container& container);
    void SetCaption(const std::wstring& caption);
    const std::wstring& Caption() const { return caption_; }
    void SetFont(const FontSpec& font);
    const FontSpec& GetFont() const { return font_; }
    void SetForeColor(COLORREF colour);
    COLORREF ForeColor() const { return foreColor_; }
    void SetContrastColour(SystemColour colour);
    void SetAlignment(Alignment alignment);
    // Sized to its text: one line, as wide and high as the caption.
    void SetAutoSize(bool autoSize);

private:
    void Paint(HDC dc) const override;
    void Fit();
    std::wstring caption_;
    FontSpec font_;
    COLORREF foreColor_ = RGB(0, 0, 0);
    SystemColour contrastColour_ = SystemColour::WindowText;
    Alignment alignment_ = Alignment::Left;
    bool autoSize_ = false;
    mutable Font gdiFont_;
};

// A windowless rectangle: a black outline one pixel wide (window text under a
// high-contrast theme), transparent inside.
class Shape final : public Graphic {
public:
    explicit Shape(Container& container) : Graphic(container) {}

private:
    void Paint(HDC dc) const override;
};

// An editable text with a drop-down list.
class ComboBox final : public Windowed {
public:
    explicit ComboBox(Container& container);
    ~ComboBox() override;
    void SetEnabled(bool enabled) { SetWindowEnabled(enabled); }
    bool Enabled() const { return WindowEnabled(); }
    void SetText(const std::wstring& text);
    std::wstring Text() const;
    void AddItem(const std::wstring& item);
    // Read by the caption of the label beside it, which a reader could not
    // find on its own (the label has no window). Before the form loads.
    void NamedBy(const Label& label) { namedBy_ = &label; }

private:
    void Create(HWND parent) override;
    std::wstring text_;
    std::vector<std::wstring> items_;
    const Label* namedBy_ = nullptr;
    std::unique_ptr<ReaderName> readerName_;
};

// A control of our own: a child window with a persistent image that it draws
// into and that is shown on every repaint, windowless controls on top, its own
// timers and the notices of a control (focus, size, mouse).
class UserControl : public Windowed, public Container, public TimerOwner {
public:
    // Design settings: place and size in twips, and the saved properties the
    // form's construction code gives it.
    UserControl(Container& container, double left, double top, double width, double height,
                PropertyBag saved);
    ~UserControl() override;

    // 1 opaque, 0 transparent (the container shows through; only the
    // windowless controls on it are drawn).
    std::int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(std::int16_t style);
    HDC hDC() const { return image_.dc(); }
    Picture& Image() { return image_; }
    void Clear();
    void Refresh();
    // Stretches a source rectangle of a picture, in the picture's own pixels,
    // into a destination rectangle of the image in twips: the destination
    // follows the screen's scale, the source is the same at every scale.
    void PaintPicture(const Picture& picture, double x, double y, double width, double height,
                      int srcX, int srcY, int srcWidth, int srcHeight);
    const FontSpec& AmbientFont() const { return container_.OwnerForm().FontObject(); }
    HWND ContainerWindow() const { return hwnd_ ? GetParent(hwnd_) : nullptr; }
    bool HighContrast() const { return container_.OwnerForm().HighContrast(); }

    HWND Window() const override { return hwnd_; }
    HWND TimerWindow() const override { return hwnd_; }

protected:
    COLORREF backColor_ = GetSysColor(COLOR_BTNFACE);

    virtual void UserControl_ReadProperties(const PropertyBag& bag) { (void)bag; }
    virtual void UserControl_Resize() {}
    virtual void UserControl_GotFocus() {}
    virtual void UserControl_LostFocus() {}
    virtual void UserControl_MouseDown(int button, int shift, double x, double y) = 0;
    virtual void UserControl_MouseMove(int button, int shift, double x, double y) = 0;
    virtual void UserControl_MouseUp(int button, int shift, double x, double y) = 0;
    // The theme changed; by default the image is shown again as it is.
    virtual void UserControl_ThemeChanged() { Refresh(); }
    // What a reader is told of the control; none leaves it to the system.
    virtual ReaderNode* UserControl_ReaderNode() { return nullptr; }

private:
    void Create(HWND parent) override;
    void ThemeChanged() override { UserControl_ThemeChanged(); }
    friend LRESULT CALLBACK win::BoundWindowProc<UserControl>(HWND, UINT, WPARAM, LPARAM);
    // A child window: it goes with its parent, so the control only points at it.
    void Bind(HWND window) { hwnd_ = window; }
    void Unbind();
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    PropertyBag saved_;
    std::int16_t backStyle_ = 1;
    Picture image_;
    std::unique_ptr<ReaderServer> reader_;
};

}  // namespace tk
