// Forms and what every control stands on.
//
// A Form is a top-level window whose design settings its subclass gives in
// its constructor; Load builds the window and its windowed controls, starts
// the enabled timers and runs the load handler without showing anything.
// Unload runs query-unload, then unload, then destroys the window. The
// program lives while a form is loaded; End exits at once and runs no handler.
// Controls are placed in twips relative to their container; the contents of
// forms and picture boxes are drawn in pixels.
//
// Windowless controls (Graphic: labels, images, shapes) are painted by the
// window they sit on, after its persistent image, and get their mouse notices
// from it; a release goes to the control that saw the press.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "application.h"
#include "pictures.h"
#include "property_bag.h"

namespace tk {

class Form;
class Container;
class Timer;

// The window procedure of a class whose windows carry their object (a form, a
// user control) from WM_NCCREATE on and hand it every message.
template <class T>
LRESULT CALLBACK ObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* object = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        object->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!object) return DefWindowProcW(hwnd, message, wParam, lParam);
    return object->HandleMessage(message, wParam, lParam);
}

// Mouse notices: button (1 left, 2 right, 4 middle), shift state (1 shift,
// 2 ctrl, 4 alt), position in twips relative to the control.
using MouseHandler = std::function<void(int button, int shift, double x, double y)>;

// A window that ticks timers: a form or a user control.
class TimerOwner {
public:
    virtual ~TimerOwner() = default;
    virtual HWND TimerWindow() const = 0;

protected:
    bool TickTimer(WPARAM id);  // true when the id is one of ours
    void StartTimers();

private:
    friend class Timer;
    friend class Container;
    std::vector<Timer*> timers_;
};

class Timer {
public:
    Timer(TimerOwner& owner, UINT interval, bool enabled, std::function<void()> onTick);
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(UINT interval);

private:
    friend class TimerOwner;
    void Start();
    TimerOwner& owner_;
    UINT id_;
    UINT interval_;
    bool enabled_;
    std::function<void()> onTick_;
};

// A windowless control, drawn and fed by the window of its container.
class Graphic {
public:
    explicit Graphic(Container& container);
    virtual ~Graphic() = default;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    void Move(double left, double top, double width, double height);  // twips
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // A pointer of its own over it (null: the container's).
    HCURSOR mousePointer = nullptr;
    MouseHandler MouseDown, MouseMove, MouseUp;
    std::function<void()> Click;

protected:
    void Invalidate() const;
    RECT PixelRect() const;  // in the client area of the container's window
    Container& container_;

private:
    friend class Container;
    virtual void Paint(HDC dc) const = 0;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool enabled_ = true;
};

// A control with its own window; made when its form loads.
class Windowed {
public:
    explicit Windowed(Container& container);
    virtual ~Windowed() = default;
    Windowed(const Windowed&) = delete;
    Windowed& operator=(const Windowed&) = delete;

    HWND hWnd() const { return hwnd_; }
    void SetFocus();
    void Move(double left, double top, double width, double height);  // twips
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }

protected:
    RECT PixelRect() const;  // in the client area of the parent window
    // Enables or disables the window (also before it is made). A control that
    // is disabled while it has the focus hands it on to the next control in
    // its form's tab order, as a dialog does; the focus would go nowhere else.
    void SetWindowEnabled(bool enabled);
    bool WindowEnabled() const { return windowEnabled_; }
    Container& container_;
    HWND hwnd_ = nullptr;

private:
    friend class Form;
    friend class Container;
    virtual void Create(HWND parent) = 0;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool windowEnabled_ = true;
};

// What holds controls: a form, a picture box, a user control.
class Container {
public:
    explicit Container(Form* form) : form_(form) {}
    virtual ~Container() = default;
    // The window the controls live in, and where this container's (0, 0) is in
    // its client area, in pixels.
    virtual HWND Window() const = 0;
    virtual POINT Origin() const { return {0, 0}; }
    Form& OwnerForm() const { return *form_; }

protected:
    void PaintGraphics(HDC dc) const;
    virtual Graphic* GraphicAt(POINT client) const;  // the topmost enabled one
    void CreateWindowed(HWND parent);

    // Mouse notices arriving at Window(): routed to the windowless control
    // under the pointer, or the one holding the capture, or to `self`.
    struct SelfMouse {
        MouseHandler down, move, up;
    };
    bool RouteMouse(UINT message, WPARAM wParam, LPARAM lParam, const SelfMouse& self);
    bool SetCursorFor(LPARAM lParam);
    // What every window of ours that holds controls answers alike: the mouse
    // for its controls, its timers' ticks, the background (its paint covers
    // it) and the pointer. True when answered, with the result.
    bool AnswerCommon(TimerOwner& timers, UINT message, WPARAM wParam, LPARAM lParam,
                      const SelfMouse& self, LRESULT& result);

private:
    friend class Graphic;
    friend class Windowed;
    friend class Form;
    Form* form_;
    std::vector<Graphic*> graphics_;
    std::vector<Windowed*> windowed_;
    Graphic* pressed_ = nullptr;
    bool selfPressed_ = false;
};

class PictureBox;

class Form : public Container, public TimerOwner {
public:
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void Load();
    void Show(bool modal = false);
    void Unload(int unloadMode = 1);

    HWND hWnd() const { return hwnd_; }
    HWND Window() const override { return hwnd_; }
    HWND TimerWindow() const override { return hwnd_; }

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

    const FontSpec& FontObject() const { return font_; }
    // Every windowed control of the form, those in its picture boxes included.
    std::vector<Windowed*> Controls() const;
    // Paints the form as it looks into another DC, shifted: what a transparent control shows.
    void Render(HDC dc, POINT shift);

protected:
    Form() : Container(this) {}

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

    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(Bool16& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(Bool16& cancel) { (void)cancel; }

private:
    friend class PictureBox;
    friend class Windowed;
    friend bool PreTranslate(MSG& msg);
    friend LRESULT CALLBACK ObjectWindowProc<Form>(HWND, UINT, WPARAM, LPARAM);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Gone();  // the window is destroyed: the form counts as unloaded
    void TabFrom(HWND focus, bool backwards);
    void FocusAfter(const Windowed& disabled);
    HWND FocusTarget() const;
    Graphic* GraphicAt(POINT client) const override;

    HWND hwnd_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    bool shown_ = false;
    HWND lastFocus_ = nullptr;
    Picture image_;
    std::vector<PictureBox*> pictureBoxes_;
};

// Reasons a form is unloaded, as query-unload receives them.
enum UnloadMode { kFormControlMenu = 0, kFormCode = 1, kAppWindows = 2 };

// The toolkit's handling of a message before it is dispatched (the Tab key
// between controls); true when the message was used up.
bool PreTranslate(MSG& msg);

}  // namespace tk
