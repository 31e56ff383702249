// User control Command ("Velmora.Command"): our owner-drawn push button. Its
// behaviour lives in CommandModel; this is the surface it draws on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "command_model.h"
#include "host/toolkit/toolkit.h"

class Command final : public tk::UserControl, private button::Surface {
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

    // button::Surface
    double WidthTwips() const override { return Width(); }
    double HeightTwips() const override { return Height(); }
    int PixelWidth() const override;
    int PixelHeight() const override;
    void ClearSurface() override { Cls(); }
    void FillGradient(const button::TriVertex (&vertices)[2], const button::GradientRect& mesh) override;
    void PaintLook(button::Look look, const button::Piece& piece) override;
    void RefreshSurface() override { Refresh(); }
    double CaptionHeight() const override { return LblMsg.Height(); }
    void PlaceCaption(double top, double left, double width) override;
    void SetCaptionEnabled(bool enabled) override { LblMsg.SetEnabled(enabled); }
    std::uint32_t CaptionColour() const override { return LblMsg.ForeColor(); }
    void SetCaptionColour(std::uint32_t colour) override;
    std::wstring CaptionText() const override { return LblMsg.Caption(); }
    void SetCaptionText(const std::wstring& caption) override { LblMsg.SetCaption(caption); }
    tk::FontSpec CaptionFont() const override { return LblMsg.GetFont(); }
    void SetCaptionFont(const tk::FontSpec& font) override { LblMsg.SetFont(font); }
    tk::FontSpec ContainerFont() const override { return AmbientFont(); }
    std::int16_t SurfaceBackStyle() const override { return BackStyle(); }
    void SetSurfaceBackStyle(std::int16_t style) override { SetBackStyle(style); }
    void PropertyChanged(const char*) override {}  // no design environment to tell
    void StartPointerWatch(unsigned intervalMs) override;
    button::Under WindowUnderPointer() const override;
    void RaiseClick() override;

    std::int16_t index_;
    tk::Label LblMsg{*this};
    tk::Timer TmrMouse{*this, 100, false, [this] { model_.TmrMouse_Timer(); }};
    button::CommandModel model_{*this};
};
