#include "host/toolkit/application.h"

#include <cmath>
#include <optional>
#include <vector>

#include "host/toolkit/awareness.h"
#include "common/arguments.h"
#include "common/handles.h"
#include "common/programs.h"
#include "common/step_hooks.h"
#include "common/trace.h"

namespace tk {
namespace {

double TwipsPerPixel(int logPixelsIndex) {
    const int dpi = GetDeviceCaps(win::WindowDc(nullptr).Get(), logPixelsIndex);
    // At 120 dpi this gives 12. Without a usable resolution it falls back to 15, the 96 dpi value,
    // so the pixel conversions never divide by zero.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

}  // namespace

std::wstring CommandLine() { return velmora::ArgumentsOf(GetCommandLineW()); }

std::wstring AppPath() { return win::ProgramFolder(); }

std::wstring AppTitle() { return L"Velmora"; }

int MsgBox(const std::wstring& text, UINT style) {
    // The calling thread's active window becomes the owner and is disabled while the box is open;
    // with none active, the box has no owner.
    return MessageBoxW(GetActiveWindow(), text.c_str(), AppTitle().c_str(), style);
}

double TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
double TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }
// Halves round away from zero: at 144 dpi, 1005 twips are 100.5 pixels and become 101.
int ToPixelsX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }
int ToTwipsX(double pixels) { return int(std::lround(pixels * TwipsPerPixelX())); }
int ToTwipsY(double pixels) { return int(std::lround(pixels * TwipsPerPixelY())); }
int ScreenWidth() { return ToTwipsX(GetSystemMetrics(SM_CXSCREEN)); }
int ScreenHeight() { return ToTwipsY(GetSystemMetrics(SM_CYSCREEN)); }

namespace {

// Looked up, not imported: older Windows has no such calls and keeps the manifest's rule.
class SystemAwareness final : public AwarenessCalls {
public:
    bool Present() override { return ofWindow_ && setForThread_; }
    Context OfWindow(Window window) override {
        return ofWindow_ ? ofWindow_(static_cast<HWND>(const_cast<void*>(window))) : nullptr;
    }
    Context SetForThread(Context context) override {
        return setForThread_ ? setForThread_(static_cast<DPI_AWARENESS_CONTEXT>(const_cast<void*>(context)))
                             : nullptr;
    }

private:
    template <typename Function>
    static Function LookUp(const char* name) {
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
    }
    using OfWindowCall = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using SetCall = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const OfWindowCall ofWindow_ = LookUp<OfWindowCall>("GetWindowDpiAwarenessContext");
    const SetCall setForThread_ = LookUp<SetCall>("SetThreadDpiAwarenessContext");
};

}  // namespace

std::unique_ptr<AwarenessCalls> SystemAwarenessCalls() { return std::make_unique<SystemAwareness>(); }

void UseSystemScale() { SystemAwareness().SetForThread(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE); }

namespace {

// Windows gives a new program's window the keyboard only when that program
// may take the foreground, and only a program that may itself can let it. The
// new one is held until it may, so that it cannot ask first. A refusal (this
// program may not take the foreground either) is no failure and is not
// traced: the renderer reads Escape from the keyboard itself all the same.
// False when it could not be let go on (it is ended then).
bool LetTakeTheForeground(const PROCESS_INFORMATION& process, const std::wstring& program) {
    AllowSetForegroundWindow(process.dwProcessId);
    if (ResumeThread(process.hThread) != DWORD(-1)) return true;
    trace::LastError().Trace(L"let " + program + L" run");
    TerminateProcess(process.hProcess, 1);
    return false;
}

// The job a held program is started in, which ends it should this program
// end before letting it run (killed, or crashed, in between): a program held
// for good would stay, unseen, keeping its files in use. Started inside it, not
// moved there after its start, so that no moment is left without it. Once the
// program runs the rule is lifted: it then outlives this one, as a program
// started normally does.
class HoldingJob {
public:
    HoldingJob() {
        job_.Reset(trace::LogIfNull(CreateJobObjectW(nullptr, nullptr), L"make the job that holds a program"));
        if (!job_ || !SetKillOnClose(true)) return;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        list_.resize(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_.data());
        if (!trace::LogIfFalse(InitializeProcThreadAttributeList(list, 1, 0, &size), L"list the held program's job"))
            return;
        attributes_ = list;
        // The list keeps the address of the handle, which lives as long as this object.
        handle_ = job_.Get();
        if (!trace::LogIfFalse(UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &handle_,
                                                         sizeof handle_, nullptr, nullptr),
                               L"list the held program's job")) {
            DeleteProcThreadAttributeList(attributes_);
            attributes_ = nullptr;
        }
    }
    HoldingJob(const HoldingJob&) = delete;
    HoldingJob& operator=(const HoldingJob&) = delete;
    ~HoldingJob() {
        if (attributes_) DeleteProcThreadAttributeList(attributes_);
        // Where the rule could not be lifted, the job stays open for this
        // program's life, so that closing it does not end a program that runs.
        if (!closable_) job_.Release();
    }

    // What CreateProcessW is given to start the program inside the job; none
    // where the job could not be had (the program is then started without it).
    LPPROC_THREAD_ATTRIBUTE_LIST Attributes() const { return attributes_; }
    // The program runs: the job no longer ends it.
    void Lift() { closable_ = !attributes_ || SetKillOnClose(false); }

private:
    bool SetKillOnClose(bool kill) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = kill ? JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE : 0;
        return trace::LogIfFalse(
            SetInformationJobObject(job_.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits),
            kill ? L"make the held program's job end it" : L"let the held program outlive its job");
    }

    win::KernelHandle job_;
    HANDLE handle_ = nullptr;
    std::vector<unsigned char> list_;
    LPPROC_THREAD_ATTRIBUTE_LIST attributes_ = nullptr;
    bool closable_ = true;  // false while the rule holds a program that runs
};

}  // namespace

win::KernelHandle Shell(const std::wstring& program, int windowStyle, const std::vector<std::wstring>& arguments) {
    const bool focused = windowStyle == 1;
    std::optional<HoldingJob> job;
    if (focused) job.emplace();
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = WORD(focused ? SW_SHOWNORMAL : windowStyle);
    startup.lpAttributeList = job ? job->Attributes() : nullptr;
    const DWORD flags = (focused ? CREATE_SUSPENDED : 0) | (startup.lpAttributeList ? EXTENDED_STARTUPINFO_PRESENT : 0);
    PROCESS_INFORMATION process = {};
    // The program is named by its full path, never looked up; the command line
    // repeats it, quoted, as the program's own name. Neither a path nor a
    // number can hold a quotation mark, so quoting keeps each argument whole.
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";
    const std::wstring step = L"start " + program;
    if (!trace::LogIfFalse(CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, flags, nullptr,
                                          nullptr, &startup.StartupInfo, &process),
                           step.c_str()))
        return {};
    const win::KernelHandle thread(process.hThread);  // nothing here waits on the thread
    win::KernelHandle started(process.hProcess);
    if (!focused) return started;
    hooks::StepReached(contract::step::kProgramHeld);
    if (!LetTakeTheForeground(process, program)) return {};
    job->Lift();
    return started;
}

void ShowMousePointer(MousePointer pointer) {
    if (pointer == MousePointer::Hourglass) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return;
    }
    POINT at;
    HWND under = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
    // A window of this thread is asked to choose its own cursor, with the hit-test code and mouse
    // message that a real WM_SETCURSOR carries. Sending to another thread's window would wait for
    // that thread to answer, so there, or with no window found, the plain arrow is set.
    if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId())
        SendMessageW(under, WM_SETCURSOR, WPARAM(under),
                     MAKELPARAM(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), WM_MOUSEMOVE));
    else
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

bool SystemHighContrast() {
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

COLORREF SystemColourOf(SystemColour colour) {
    switch (colour) {
        case SystemColour::Window: return GetSysColor(COLOR_WINDOW);
        case SystemColour::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
        case SystemColour::ButtonFace: return GetSysColor(COLOR_BTNFACE);
        case SystemColour::ButtonText: return GetSysColor(COLOR_BTNTEXT);
        case SystemColour::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
        case SystemColour::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
        case SystemColour::GrayText: return GetSysColor(COLOR_GRAYTEXT);
        case SystemColour::HotLight: return GetSysColor(COLOR_HOTLIGHT);
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

HICON IconResource(int id) {
    // Zero width and height with LR_DEFAULTSIZE select the system's standard icon size, not the
    // size stored in the resource.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR CursorResource(int id) {
    return static_cast<HCURSOR>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                           IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

}  // namespace tk
