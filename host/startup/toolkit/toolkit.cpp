#include "toolkit.h"

#include <algorithm>

#include "common/bitmap.h"
#include "host/startup/command_line.h"

namespace tk {
namespace {

constexpr wchar_t kFormClass[] = L"VelmoraForm";

int loadedForms = 0;
bool startUpReturned = false;

void FormGoneFromProgram() {
    if (--loadedForms == 0 && startUpReturned) PostQuitMessage(0);
}

int DeviceCaps(int index) {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value;
}

int TwipsPerPixel(int logPixelsIndex) {
    const int dpi = DeviceCaps(logPixelsIndex);
    return dpi > 0 ? 1440 / dpi : 15;
}

int TwipsToPixelsX(int twips) { return MulDiv(twips, 1, TwipsPerPixelX()); }
int TwipsToPixelsY(int twips) { return MulDiv(twips, 1, TwipsPerPixelY()); }

void RegisterFormClass(HINSTANCE instance) {
    WNDCLASSW form = {};
    form.lpfnWndProc = Form::WindowProc;
    form.hInstance = instance;
    form.hCursor = LoadCursor(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    RegisterClassW(&form);
}

}  // namespace

// ---- Application ---------------------------------------------------------

int Run(void (*startUp)()) {
    RegisterFormClass(GetModuleHandleW(nullptr));
    startUp();
    startUpReturned = true;
    if (loadedForms == 0) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void End() { ExitProcess(0); }

std::wstring Command() { return startup::ArgumentsOf(GetCommandLineW()); }

std::wstring AppPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring AppTitle() { return L"Velmora"; }

int MsgBox(const std::wstring& text, UINT style) {
    return MessageBoxW(nullptr, text.c_str(), AppTitle().c_str(), style);
}

int TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
int TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }
int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixelX(); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixelY(); }

HANDLE Shell(const std::wstring& program, int windowStyle) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = WORD(windowStyle == 1 ? SW_SHOWNORMAL : windowStyle);
    PROCESS_INFORMATION process = {};
    // The program is named by its full path, never looked up; the command line
    // only repeats it, quoted, as the program's own name.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// ---- Pictures ------------------------------------------------------------

Picture::~Picture() { Free(); }

void Picture::Free() {
    if (dc_) {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool Picture::Create(int width, int height, COLORREF fill) {
    Free();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as the bitmap file stores rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return false;
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    return true;
}

bool Picture::LoadResource(int id) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return false;
    HGLOBAL handle = ::LoadResource(nullptr, found);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(handle));
    if (!data) return false;
    bmp::MemorySource source(data, SizeofResource(nullptr, found));
    bmp::Image image;
    if (bmp::Read(source, 1 << 15, image) != bmp::ReadResult::Ok) return false;
    const int rows = image.height < 0 ? -image.height : image.height;
    if (!Create(image.width, rows, RGB(0, 0, 0))) return false;
    GdiFlush();
    const auto pixels = bmp::Bgrx32BottomUp(image);
    std::copy(pixels.begin(), pixels.end(), bits_);
    return true;
}

bool Picture::SaveBmp24(const std::wstring& path) const {
    if (empty()) return false;
    GdiFlush();  // drawing into the DIB section must have landed
    const auto rows = bmp::Rows24FromBgrx32(width_, height_, bits_);
    const auto file = bmp::Encode24(width_, height_, rows.data());
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(out, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(out);
    return ok && written == file.size();
}

void Picture::Draw(HDC target, int x, int y, int clipWidth, int clipHeight) const {
    if (empty()) return;
    BitBlt(target, x, y, std::min(width_, clipWidth), std::min(height_, clipHeight), dc_, 0, 0,
           SRCCOPY);
}

// ---- Controls ------------------------------------------------------------

Timer::Timer(Form& form, UINT interval, bool enabled, std::function<void()> onTick)
    : form_(form), id_(form.AddTimer(this)), interval_(interval), enabled_(enabled),
      onTick_(std::move(onTick)) {}

void Timer::Start() {
    if (enabled_ && interval_ > 0 && form_.hwnd_) SetTimer(form_.hwnd_, id_, interval_, nullptr);
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!form_.hwnd_) return;
    if (enabled_)
        Start();
    else
        KillTimer(form_.hwnd_, id_);
}

PictureBox::PictureBox(Form& form, COLORREF backColor) : form_(form), backColor_(backColor) {
    form.pictureBoxes_.push_back(this);
}

void PictureBox::SetSize(int widthPixels, int heightPixels) {
    image_.Create(widthPixels, heightPixels, backColor_);
    if (form_.hwnd_) InvalidateRect(form_.hwnd_, nullptr, FALSE);
}

ImageControl::ImageControl(Form& form) : form_(form) { form.images_.push_back(this); }

void ImageControl::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (form_.hwnd_) InvalidateRect(form_.hwnd_, nullptr, FALSE);
}

void ImageControl::Paint(HDC dc) const {
    if (picture_) picture_->Draw(dc, left_, top_, width_, height_);
}

// ---- Forms ---------------------------------------------------------------

Form::~Form() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

UINT Form::AddTimer(Timer* timer) {
    timers_.push_back(timer);
    return UINT(timers_.size());
}

void Form::Load() {
    if (loaded_) return;
    // A borderless form: created as a popup, then made a plain caption-less
    // window, so that it can also become another window's child.
    hwnd_ = CreateWindowExW(0, kFormClass, caption_.c_str(), WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) return;
    SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) & ~WS_POPUP);
    loaded_ = true;
    ++loadedForms;
    for (Timer* timer : timers_) timer->Start();
    Form_Load();
}

void Form::Show(bool modal) {
    if (!loaded_) Load();
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    if (!modal) return;
    MSG msg;
    while (loaded_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Form::Unload(int unloadMode) {
    if (!loaded_ || unloading_) return;
    Bool16 cancel = kFalse;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel) return;
    Form_Unload(cancel);
    if (cancel) return;
    unloading_ = true;
    DestroyWindow(hwnd_);  // Gone() runs on the way out
}

void Form::Gone() {
    if (!loaded_) return;
    if (!unloading_) {
        // Destroyed from outside (its parent went): it counts as unloaded.
        Bool16 ignored = kFalse;
        unloading_ = true;
        Form_Unload(ignored);
    }
    for (Timer* timer : timers_) KillTimer(hwnd_, timer->id_);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    loaded_ = false;
    unloading_ = false;
    FormGoneFromProgram();
}

namespace {
// Top-left corner in the parent's client pixels (screen pixels for a top-level window).
POINT PlaceOf(HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    POINT p = {r.left, r.top};
    if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &p);
    return p;
}
}  // namespace

int Form::Left() const { return PlaceOf(hwnd_).x * TwipsPerPixelX(); }
int Form::Top() const { return PlaceOf(hwnd_).y * TwipsPerPixelY(); }

void Form::Move(int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    if (!hwnd_) return;
    MoveWindow(hwnd_, TwipsToPixelsX(leftTwips), TwipsToPixelsY(topTwips), TwipsToPixelsX(widthTwips),
               TwipsToPixelsY(heightTwips), TRUE);
}

int Form::ScaleWidth() const {
    RECT r = {};
    GetClientRect(hwnd_, &r);
    return r.right;
}
int Form::ScaleHeight() const {
    RECT r = {};
    GetClientRect(hwnd_, &r);
    return r.bottom;
}

void Form::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT all;
    GetClientRect(hwnd_, &all);
    HBRUSH brush = CreateSolidBrush(backColor_);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (picture_) picture_->Draw(dc, 0, 0, all.right, all.bottom);
    for (const PictureBox* box : pictureBoxes_) box->image_.Draw(dc, 0, 0, all.right, all.bottom);
    for (const ImageControl* image : images_) image->Paint(dc);
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam >= 1 && wParam <= timers_.size()) {
                Timer* timer = timers_[wParam - 1];
                if (timer->enabled_) timer->Tick();
            }
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the background
        case WM_CLOSE:
            Unload(kFormControlMenu);
            return 0;
        case WM_QUERYENDSESSION:
            Unload(kAppWindows);
            return TRUE;
        case WM_NCDESTROY: {
            // Also sent when the parent's process dies without WM_DESTROY.
            HWND hwnd = hwnd_;
            Gone();
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

}  // namespace tk
