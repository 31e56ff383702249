// Forms: top-level windows whose design settings their subclass gives in its
// constructor. Load builds the window and its windowed controls, starts the
// enabled timers and runs the load handler without showing anything. Unload
// runs query-unload, then unload, then destroys the window. The contents of
// forms and picture boxes are drawn in pixels; the Tab key moves the focus
// along a form's tab order, and Escape closes a dialog as its close button
// does. A form belongs to its program, which it tells of its loads and
// unloads; once the program is ending, its handlers run no more. A form that
// lists what it shows a screen reader answers for it; under a high-contrast
// theme its controls paint in the theme's colours, and a change of theme
// repaints it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/toolkit/application.h"
#include "common/handles.h"
#include "common/window_binding.h"
#include "host/toolkit/control_base.h"
#include "host/toolkit/pictures.h"
#include "host/toolkit/property_bag.h"
#include "host/toolkit/reader_nodes.h"
#include "host/toolkit/run_loop.h"
#include "host/toolkit/timers.h"

namespace tk {

class PictureBox;
class ReaderServer;

class Form : public Container, public TimerOwner {
public:
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void Load();
    void Show(bool modal = false);
    void Unload(int unloadMode = 1);

    HWND hWnd() const { return window_.Get(); }
    HWND Window() const override { return window_.Get(); }
    HWND TimerWindow() const override { return window_.Get(); }

    // Outer geometry in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int leftTwips, int topTwips, int widthTwips, int heightTwips);
    // Inner size in pixels (the forms here all measure their contents in pixels).
    int ScaleWidth() const;
    int ScaleHeight() const;

    // The persistent image (forms with autoRedraw_) and showing it again.
    Picture& Image() { return image_; }
    void Refresh();

    Program& OwnerProgram() const { return program_; }
    const FontSpec& FontObject() const { return font_; }
    // Every windowed control of the form, those in its picture boxes included.
    std::vector<Windowed*> Controls() const;
    // Paints the form as it looks into another DC, shifted: what a transparent control shows.
    void Render(HDC dc, POINT shift);
    // Whether its controls paint in the high-contrast theme's colours; read as
    // it loads and again whenever the system tells of a change.
    bool HighContrast() const { return highContrast_; }

protected:
    explicit Form(Program& program);

    enum class Border { None, FixedSingle };

    // Design settings, given by the subclass's constructor.
    std::wstring caption_;
    COLORREF backColor_ = RGB(0, 0, 0);
    const Picture* picture_ = nullptr;  // drawn at its own size at the top-left corner
    Border border_ = Border::None;
    int clientWidth_ = 0, clientHeight_ = 0;  // twips; the inner size a bordered form opens with
    HICON icon_ = nullptr;
    FontSpec font_{L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", 9, 400, 128};  // ＭＳ Ｐゴシック
    bool autoRedraw_ = false;
    std::vector<Windowed*> tabOrder_;
    // Laid out at the system's scale, which Windows stretches on a monitor of
    // another scale (UseSystemScale); otherwise in real pixels everywhere.
    bool systemScale_ = false;
    // A dialog: Escape closes it as its close button does (a control that
    // wants the key, such as an open list, keeps it).
    bool closeOnEscape_ = false;
    // What a screen reader is told the form holds, in reading order, under its
    // caption; none leaves the form to the system's own object.
    std::vector<ReaderNode*> readerLayout_;

    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(Bool16& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(Bool16& cancel) { (void)cancel; }
    // The theme changed (high contrast on or off, the system's colours): what
    // the form paints itself is painted again.
    virtual void Form_ThemeChanged() {}

private:
    friend class PictureBox;
    friend class Windowed;
    friend bool PreTranslate(MSG& msg);
    friend LRESULT CALLBACK win::BoundWindowProc<Form>(HWND, UINT, WPARAM, LPARAM);
    void Bind(HWND window) { window_.Reset(window); }
    void Unbind() { window_.Release(); }  // the system has destroyed it
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Gone();  // the window is destroyed: the form counts as unloaded
    void TabFrom(HWND focus, bool backwards);
    void FocusAfter(const Windowed& disabled);
    HWND FocusTarget() const;
    Graphic* GraphicAt(POINT client) const override;
    void ThemeChanged();
    void ThemeNotice(UINT message);  // WM_SETTINGCHANGE or WM_SYSCOLORCHANGE

    // The form itself, as a reader sees it: a dialog under its caption.
    class RootNode final : public ReaderNode {
    public:
        explicit RootNode(const Form& form) : form_(form) {}
        reader::Facts Facts() const override;
        RECT ScreenRect() const override;
        std::vector<ReaderNode*> Members() const override { return form_.readerLayout_; }

    private:
        const Form& form_;
    };

    Program& program_;
    win::Window window_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool shown_ = false;
    bool modal_ = false;  // its modal loop runs
    HWND lastFocus_ = nullptr;
    Picture image_;
    std::vector<PictureBox*> pictureBoxes_;
    bool highContrast_ = false;
    RootNode readerRoot_{*this};
    std::unique_ptr<ReaderServer> reader_;
};

// Reasons a form is unloaded, as query-unload receives them.
enum UnloadMode { kFormControlMenu = 0, kFormCode = 1, kAppWindows = 2 };

// The toolkit's handling of a message before it is dispatched (the Tab key
// between controls); true when the message was used up.
bool PreTranslate(MSG& msg);

}  // namespace tk
