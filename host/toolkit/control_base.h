// What every control stands on: windowless controls (Graphic: labels,
// images, shapes), controls with a window of their own (Windowed), and the
// Container that holds them and routes the mouse. Controls are placed in twips
// relative to their container; windowless ones are painted by the window they
// sit on, after its persistent image, and get their mouse notices from it; a
// release goes to the control that saw the press.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "host/toolkit/timers.h"

namespace tk {

class Form;

// A control's rectangle in pixels, from its place in twips relative to `origin`.
RECT TwipsRect(POINT origin, double left, double top, double width, double height);

// Where a control sits in its container, in twips, and the pixels that come to.
class TwipsPlace {
public:
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }

protected:
    void Place(double left, double top, double width, double height);
    RECT PixelsFrom(POINT origin) const { return TwipsRect(origin, left_, top_, width_, height_); }

private:
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Mouse notices: button (1 left, 2 right, 4 middle), shift state (1 shift,
// 2 ctrl, 4 alt), position in twips relative to the control.
using MouseHandler = std::function<void(int button, int shift, double x, double y)>;

// A windowless control, drawn and fed by the window of its container.
class Graphic : public TwipsPlace {
public:
    explicit Graphic(Container& container);
    virtual ~Graphic() = default;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    void Move(double left, double top, double width, double height);  // twips
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    RECT ScreenRect() const;  // where it is on the screen, in pixels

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
    bool enabled_ = true;
};

// A control with its own window; made when its form loads.
class Windowed : public TwipsPlace {
public:
    explicit Windowed(Container& container);
    virtual ~Windowed() = default;
    Windowed(const Windowed&) = delete;
    Windowed& operator=(const Windowed&) = delete;

    HWND hWnd() const { return hwnd_; }
    void SetFocus();
    void Move(double left, double top, double width, double height);  // twips
    RECT ScreenRect() const;  // its window's, on the screen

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
    // The theme changed: painted again in it.
    virtual void ThemeChanged() {
        if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
    }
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
    // The last button released over `at`: the capture ends; the control that
    // saw the press is clicked when the release is over it too.
    Graphic* Released(Graphic* target, POINT at);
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

}  // namespace tk
