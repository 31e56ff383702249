// User control Command ("Velmora.Command"): our owner-drawn push button. Its
// behaviour lives in CommandModel; this is the face it draws on.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "host/button/command_rule.h"
#include "common/late_library.h"
#include "host/toolkit/toolkit.h"

namespace button {

class Command final : public tk::UserControl, private Face, private tk::ReaderNode {
public:
    // Placed in twips on its container, with the saved properties the form's
    // construction code gives it (caption and font, in this program).
    Command(tk::Container& container, std::int16_t index, double left, double top, double width,
            double height, tk::PropertyBag saved);

    void Initialize() { model_.Initialize(); }
    std::uint8_t Visible() { return model_.Visible(); }
    void SetVisible(std::uint8_t v) { model_.SetVisible(v); }
    std::uint32_t FontColour() { return model_.FontColour(); }
    void SetFontColour(std::uint32_t c) { model_.SetFontColour(c); }
    bool Enabled() { return model_.Enabled(); }
    // Its window follows, so that the focus passes a disabled button by; a
    // focused one loses the focus before it turns grey.
    void SetEnabled(bool e) {
        SetWindowEnabled(e);
        model_.SetEnabled(e);
    }
    std::wstring Caption() const { return model_.Caption(); }
    void SetCaption(const std::wstring& c) { model_.SetCaption(c); }
    tk::FontSpec Font() const { return model_.Font(); }
    void SetFont(const tk::FontSpec& f) { model_.SetFont(f); }

    // The one event; a control array's handler receives the element's index.
    std::function<void(std::int16_t index)> Click;

private:
    void UserControl_ReadProperties(const tk::PropertyBag& bag) override { model_.ReadProperties(bag); }
    void UserControl_Resize() override { model_.Resize(); }
    void UserControl_GotFocus() override { model_.GotFocus(); }
    void UserControl_LostFocus() override { model_.LostFocus(); }
    void UserControl_MouseDown(int b, int, double, double) override { model_.MouseDown(b); }
    void UserControl_MouseMove(int b, int, double, double) override { model_.MouseMove(b); }
    void UserControl_MouseUp(int b, int, double, double) override { model_.MouseUp(b); }
    void UserControl_ThemeChanged() override { model_.Redraw(); }
    tk::ReaderNode* UserControl_ReaderNode() override { return this; }

    // tk::ReaderNode: a push button under its caption, whose action is a click.
    tk::reader::Facts Facts() const override;
    RECT ScreenRect() const override { return tk::UserControl::ScreenRect(); }
    void DefaultAction() override { model_.DefaultAction(); }

    // button::Face
    double WidthTwips() const override { return Width(); }
    double HeightTwips() const override { return Height(); }
    int PixelWidth() const override;
    int PixelHeight() const override;
    void ClearFace() override { Clear(); }
    void FillGradient(const button::TriVertex (&vertices)[2], const button::GradientRect& mesh) override;
    void PaintLook(button::Look look, const button::Piece& piece) override;
    void RefreshFace() override { Refresh(); }
    bool HighContrast() const override { return tk::UserControl::HighContrast(); }
    void PaintPlain(const button::PlainLook& look) override;
    double CaptionHeight() const override { return captionLabel_.Height(); }
    void PlaceCaption(double top, double left, double width) override;
    void SetCaptionEnabled(bool enabled) override { captionLabel_.SetEnabled(enabled); }
    std::uint32_t CaptionColour() const override { return captionLabel_.ForeColor(); }
    void SetCaptionColour(std::uint32_t colour) override;
    std::wstring CaptionText() const override { return captionLabel_.Caption(); }
    void SetCaptionText(const std::wstring& caption) override { captionLabel_.SetCaption(caption); }
    tk::FontSpec CaptionFont() const override { return captionLabel_.GetFont(); }
    void SetCaptionFont(const tk::FontSpec& font) override { captionLabel_.SetFont(font); }
    tk::FontSpec ContainerFont() const override { return AmbientFont(); }
    std::int16_t FaceBackStyle() const override { return BackStyle(); }
    void SetFaceBackStyle(std::int16_t style) override { SetBackStyle(style); }
    void PropertyChanged(const char*) override {}  // no design environment to tell
    void StartPointerWatch(unsigned intervalMs) override;
    button::Under WindowUnderPointer() const override;
    void RaiseClick() override;

    std::int16_t index_;
    std::array<tk::Picture, kLookCount> looks_;
    win::LateLibrary gradientLibrary_{L"msimg32.dll"};
    win::LateFunction<decltype(&GradientFill)> gradientFill_{gradientLibrary_, "GradientFill"};
    tk::Label captionLabel_{*this};  // the caption, centred on the face
    tk::Timer pointerWatch_{*this, 100, false, [this] { model_.PointerWatchTick(); }};  // notices the pointer leaving
    CommandModel model_{*this};
};

}  // namespace button
