// Our thin forms-and-controls layer on Win32 windows.
//
// A Form is a top-level window whose design settings its subclass gives in
// its constructor; Load builds the window and its controls, starts the
// enabled timers and runs the load handler without showing anything. Unload
// runs query-unload, then unload, then destroys the window. The program lives
// while a form is loaded; End exits at once and runs no handler. Forms and
// their controls are placed in twips; their contents in pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {

// ---- Application ---------------------------------------------------------

// Runs startUp once, then the message loop while a form is loaded; returns the exit code.
int Run(void (*startUp)());
[[noreturn]] void End();

std::wstring Command();     // arguments after the program name
std::wstring AppPath();     // the program's folder, without a final "\"
std::wstring AppTitle();    // the message-box caption
int MsgBox(const std::wstring& text, UINT style);

int TwipsPerPixelX();
int TwipsPerPixelY();
int ScreenWidth();   // twips
int ScreenHeight();  // twips

// Starts a program given by its full path (never searched for), with the
// toolkit's window style (1: normal, with the focus). Returns its process
// handle, or null when it could not be started.
HANDLE Shell(const std::wstring& program, int windowStyle);

// Booleans of the toolkit: true is -1, false is 0.
using Bool16 = std::int16_t;
constexpr Bool16 kFalse = 0;

// Reasons a form is unloaded, as query-unload receives them.
enum UnloadMode { kFormControlMenu = 0, kFormCode = 1, kAppWindows = 2 };

// ---- Pictures ------------------------------------------------------------

// A 32-bit, bottom-up DIB section with its own memory DC.
class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Create(int width, int height, COLORREF fill);
    // Pictures stored as resources are 24-bit bitmaps, read by the snapshot reader.
    bool LoadResource(int id);
    // Writes a 24-bit bitmap (40-byte info header, bottom row first).
    bool SaveBmp24(const std::wstring& path) const;
    // Draws at natural size at (x, y), cut off at clipWidth x clipHeight.
    void Draw(HDC target, int x, int y, int clipWidth, int clipHeight) const;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return !bitmap_; }

private:
    void Free();
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// ---- Forms and controls --------------------------------------------------

class Form;

class Timer {
public:
    Timer(Form& form, UINT interval, bool enabled, std::function<void()> onTick);
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

private:
    friend class Form;
    void Start();
    void Tick() { onTick_(); }
    Form& form_;
    UINT id_;
    UINT interval_;
    bool enabled_;
    std::function<void()> onTick_;
};

// A picture box at its form's top-left corner that keeps a persistent image of
// its inner size: drawing into its DC lands in the image, which its form
// paints and which can be saved. Windowless, like the image control.
class PictureBox {
public:
    PictureBox(Form& form, COLORREF backColor);
    void SetSize(int widthPixels, int heightPixels);
    int ScaleWidth() const { return image_.width(); }
    int ScaleHeight() const { return image_.height(); }
    HDC hDC() const { return image_.dc(); }
    const Picture& Image() const { return image_; }

private:
    friend class Form;
    Form& form_;
    COLORREF backColor_;
    Picture image_;
};

// A windowless picture, drawn by its form at natural size from its top-left
// corner and cut off at its edges.
class ImageControl {
public:
    explicit ImageControl(Form& form);
    void SetPicture(const Picture* picture) { picture_ = picture; }
    void Move(int left, int top, int width, int height);  // pixels, the form's scale

private:
    friend class Form;
    void Paint(HDC dc) const;
    Form& form_;
    const Picture* picture_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

class Form {
public:
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void Load();
    void Show(bool modal = false);
    void Unload(int unloadMode = kFormCode);

    HWND hWnd() const { return hwnd_; }

    // The window procedure of every form's window class.
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

    // Outer geometry in twips.
    int Left() const;
    int Top() const;
    void Move(int leftTwips, int topTwips, int widthTwips, int heightTwips);
    // Inner size in pixels (the forms here all measure their contents in pixels).
    int ScaleWidth() const;
    int ScaleHeight() const;

protected:
    Form() = default;

    // Design settings, given by the subclass's constructor.
    std::wstring caption_;
    COLORREF backColor_ = RGB(0, 0, 0);
    const Picture* picture_ = nullptr;  // drawn at the top-left corner

    virtual void Form_Load() {}
    virtual void Form_QueryUnload(Bool16& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(Bool16& cancel) { (void)cancel; }

private:
    friend class Timer;
    friend class PictureBox;
    friend class ImageControl;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Gone();  // the window is destroyed: the form counts as unloaded
    UINT AddTimer(Timer* timer);

    HWND hwnd_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<Timer*> timers_;
    std::vector<PictureBox*> pictureBoxes_;
    std::vector<ImageControl*> images_;
};

}  // namespace tk
