#include "common/crash_report.h"

#include <windows.h>
#include <dbghelp.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/late_library.h"
#include "common/trace.h"
#include "common/user_folder.h"

namespace crash {
namespace {

// How long a crashed thread waits for its report, the report's line in the
// trace and the old reports' removal, all told: the renderer's windows cover
// every monitor, always on top, and stand unanswered until the program ends,
// so the screen must come back within about two seconds of any crash, also
// when the report is stuck on a lock the crash left held. A report takes a
// fraction of that with the symbol handler set up as below (under Wine, with
// the renderer's OpenGL loaded, 0.5 to 1.5 seconds; a moment elsewhere).
constexpr DWORD kReportWaitMs = 2000;

// The codes of the ways a program dies, as Windows names them.
constexpr DWORD kInvalidCrtParameter = 0xC0000417;  // the C runtime's end on an invalid parameter
constexpr DWORD kHeapCorruption = 0xC0000374;       // a heap's own check found its records broken
constexpr DWORD kCppThrow = 0x20474343;             // a C++ throw on its way to a catch
constexpr DWORD kAbortExitCode = 3;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Keeps the newest reports; what else lies in the folder is left alone.
void RemoveOldReports(const std::wstring& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found = {};
    {
        const win::FileSearch search(FindFirstFileW((folder + L"\\*.dmp").c_str(), &found));
        if (search) {
            do {
                names.push_back(trace::Utf8(found.cFileName));
            } while (FindNextFileW(search.Get(), &found));
        }
    }
    for (const std::string& name : trace::ReportsToRemove(names))
        DeleteFileW((folder + L"\\" + Wide(name)).c_str());
}

// Everything a crash needs is made at the program's start: the folder, the
// report's path, dbghelp with its function, and a thread that writes the
// report. A crash may have broken the heap or left the loader's or the heap's
// lock held, so the crashed thread itself allocates, loads and writes
// nothing: it wakes the reporting thread and waits for it a limited time.
class Reporter {
public:
    Reporter() {
        // Asked here first of all, before any second thread: from now on the
        // answer is only read.
        const auto localAppData = velmora::LocalAppData();
        writeDump_ = dbghelp_.Find<decltype(&MiniDumpWriteDump)>("MiniDumpWriteDump");
        setSymbolOptions_ = dbghelp_.Find<decltype(&SymSetOptions)>("SymSetOptions");
        initializeSymbols_ = dbghelp_.Find<decltype(&SymInitializeW)>("SymInitializeW");
        if (!localAppData || !writeDump_) return;
        velmora_ = velmora::VelmoraFolderIn(*localAppData);
        folder_ = velmora_ + L"\\crashes";
        const std::wstring name = Wide(trace::ReportName({}, trace::Utf8(trace::ProgramName()),
                                                         GetCurrentProcessId()));
        path_ = folder_ + L"\\" + name;
        stampAt_ = folder_.size() + 1;
        crashed_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        started_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        dumped_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        finished_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (crashed_ && started_ && dumped_ && finished_)
            thread_.Reset(trace::LogIfNull(CreateThread(nullptr, 0, Work, this, 0, &threadId_),
                                           L"start the crash reports' thread"));
    }

    // The program's start is over: the reporting thread prepares the rest now.
    void Started() {
        if (thread_) SetEvent(started_.Get());
    }

    // `how` names the way the program dies in the trace.
    LONG OnCrash(EXCEPTION_POINTERS* exception, const wchar_t* how) {
        const DWORD thread = GetCurrentThreadId();
        // A crash of the reporting thread itself ends the program at once.
        if (!thread_ || thread == threadId_) return EXCEPTION_CONTINUE_SEARCH;
        // The first crash is reported; another thread crashing meanwhile waits for that report.
        if (InterlockedExchange(&entered_, 1) == 0) {
            exception_ = exception;
            how_ = how;
            crashedThread_ = thread;
            SetEvent(crashed_.Get());
        }
        const ULONGLONG begun = GetTickCount64();
        if (WaitForSingleObject(dumped_.Get(), kReportWaitMs) == WAIT_OBJECT_0) {
            const ULONGLONG spent = GetTickCount64() - begun;
            WaitForSingleObject(finished_.Get(), spent < kReportWaitMs ? DWORD(kReportWaitMs - spent) : 0);
        }
        // Ended here with the crash's code, as the system would end it: the
        // system's own way (its error reporting, Wine's debugger) loads and
        // allocates, and so would wait for good on a lock the crash left held.
        TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
        return EXCEPTION_CONTINUE_SEARCH;
    }

private:
    static DWORD WINAPI Work(void* reporter) {
        auto& self = *static_cast<Reporter*>(reporter);
        // A crash comes first where both are set.
        const HANDLE woken[] = {self.crashed_.Get(), self.started_.Get()};
        if (WaitForMultipleObjects(2, woken, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            self.SetUpSymbols();
            WaitForSingleObject(self.crashed_.Get(), INFINITE);
        }
        self.Report();
        // Stays, doing nothing, while the system ends the program: a thread
        // that ends now would only add to what happens meanwhile.
        Sleep(INFINITE);
        return 0;
    }

    // A report of a process that the symbol handler has not been set up for
    // sets it up itself, and then reads every module's debugging information
    // first (seconds under Wine, with the renderer's OpenGL loaded): set up
    // before, with that left until asked for, which a report never does. Once
    // the start is over, so as not to slow it, and the libraries loaded in it
    // are listed then rather than at the report; at the report where the
    // program crashed before.
    void SetUpSymbols() {
        if (symbolsSetUp_ || !setSymbolOptions_ || !initializeSymbols_) return;
        symbolsSetUp_ = true;
        setSymbolOptions_(SYMOPT_DEFERRED_LOADS);
        initializeSymbols_(GetCurrentProcess(), nullptr, FALSE);
    }

    // On the reporting thread, once a crash has woken it.
    void Report() {
        trace::PutReportStamp(trace::Now(), &path_[stampAt_]);
        CreateDirectoryW(velmora_.c_str(), nullptr);
        CreateDirectoryW(folder_.c_str(), nullptr);
        SetUpSymbols();
        const bool written = WriteDump();
        SetEvent(dumped_.Get());
        const DWORD code = exception_ && exception_->ExceptionRecord ? exception_->ExceptionRecord->ExceptionCode : 0;
        trace::Failure(how_, code, written ? L"report crashes" + path_.substr(folder_.size()) : L"no report");
        if (written) RemoveOldReports(folder_);
        SetEvent(finished_.Get());
    }

    // Returns whether a report was written; false leaves nothing behind.
    bool WriteDump() {
        const win::FileHandle file(CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        // Goes with its handle unless it is whole: a program ended while its
        // report is being written (stuck on a lock the crash left held) leaves none.
        FILE_DISPOSITION_INFO gone = {TRUE};
        if (!SetFileInformationByHandle(file.Get(), FileDispositionInfo, &gone, sizeof gone)) return false;
        MINIDUMP_EXCEPTION_INFORMATION where = {crashedThread_, exception_, FALSE};
        // MiniDumpNormal: stacks and modules, no heap, so no picture of the screen.
        if (!writeDump_(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal, &where, nullptr,
                        nullptr))
            return false;
        FILE_DISPOSITION_INFO kept = {FALSE};
        return SetFileInformationByHandle(file.Get(), FileDispositionInfo, &kept, sizeof kept) != FALSE;
    }

    win::LateLibrary dbghelp_{L"dbghelp.dll"};
    decltype(&MiniDumpWriteDump) writeDump_ = nullptr;
    decltype(&SymSetOptions) setSymbolOptions_ = nullptr;
    decltype(&SymInitializeW) initializeSymbols_ = nullptr;
    std::wstring velmora_;     // the user's Velmora folder
    std::wstring folder_;      // its crashes folder
    std::wstring path_;        // the report's path, its moment put in at the crash
    std::size_t stampAt_ = 0;  // where the moment starts in path_
    win::KernelHandle crashed_, started_, dumped_, finished_;
    bool symbolsSetUp_ = false;  // read and set by the reporting thread alone
    win::KernelHandle thread_;
    DWORD threadId_ = 0;
    // Set by the crashed thread before it wakes the reporting thread.
    LONG entered_ = 0;
    EXCEPTION_POINTERS* exception_ = nullptr;
    const wchar_t* how_ = L"crashed";
    DWORD crashedThread_ = 0;
};

// The program's one reporter: made at its start, and kept until its very
// end, as a crash may come while exit handlers run.
Reporter* reporter = nullptr;

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    // A C++ throw that no catch takes comes here first; going on lets the C++
    // runtime call std::terminate, which is reported below.
    if (record.ExceptionCode == kCppThrow && !(record.ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_EXECUTION;
    return reporter ? reporter->OnCrash(exception, L"crashed") : EXCEPTION_CONTINUE_SEARCH;
}

// A heap that finds its records broken ends the program at once, past the
// unhandled-exception filter; only a vectored handler sees it first.
LONG WINAPI OnHeapCorruption(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != kHeapCorruption || !reporter) return EXCEPTION_CONTINUE_SEARCH;
    return reporter->OnCrash(exception, L"crashed, its heap corrupted");
}

// The calling thread's registers where this is inlined, for a report of a way
// of dying that raises no exception. The 64-bit system capture reads them
// itself. The 32-bit one reads the caller's frame through %ebp, which code
// built without frame pointers does not keep (Wine's then faults), so there
// the registers are read here, whatever the frame's layout.
__attribute__((always_inline)) inline void CaptureHere(CONTEXT& context) {
#ifdef _WIN64
    RtlCaptureContext(&context);
#else
    // Where this thread is, its stack and frame, then its segments: what a stack walk starts from.
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_SEGMENTS;
    asm volatile("call 1f\n1:\tpopl %0\n\tmovl %%esp, %1\n\tmovl %%ebp, %2\n\tpushfl\n\tpopl %3"
                 : "=r"(context.Eip), "=r"(context.Esp), "=r"(context.Ebp), "=r"(context.EFlags));
    asm volatile("movl %%cs, %0\n\tmovl %%ss, %1\n\tmovl %%ds, %2"
                 : "=r"(context.SegCs), "=r"(context.SegSs), "=r"(context.SegDs));
    asm volatile("movl %%es, %0\n\tmovl %%fs, %1\n\tmovl %%gs, %2"
                 : "=r"(context.SegEs), "=r"(context.SegFs), "=r"(context.SegGs));
#endif
}

// The ways of dying that raise no exception: the report is made from the
// dying thread's own state at this call, then the program ends with `code`.
void ReportAndEnd(DWORD code, const wchar_t* how) {
    CONTEXT context = {};
    CaptureHere(context);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = code;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = __builtin_return_address(0);
    EXCEPTION_POINTERS pointers = {&record, &context};
    if (reporter) reporter->OnCrash(&pointers, how);
    TerminateProcess(GetCurrentProcess(), code);
}

// abort ends a program with 3, and std::terminate calls abort.
void OnTerminate() { ReportAndEnd(kAbortExitCode, L"crashed in std::terminate"); }

void __cdecl OnAbort(int) { ReportAndEnd(kAbortExitCode, L"crashed in abort"); }

void __cdecl OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {
    ReportAndEnd(kInvalidCrtParameter, L"crashed on an invalid parameter to the C runtime");
}

// The C runtime's DLL calls the handler it keeps itself, which the one linked
// into the program does not set: it is set there where the DLL offers it (not
// every version does), and in the program for the code linked into it.
void RouteInvalidParameters() {
    using SetHandler = _invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler);
    const HMODULE runtime = GetModuleHandleW(L"msvcrt.dll");
    const auto set = runtime ? reinterpret_cast<SetHandler>(reinterpret_cast<void (*)()>(
                                   GetProcAddress(runtime, "_set_invalid_parameter_handler")))
                             : nullptr;
    if (set) set(OnInvalidParameter);
    _set_invalid_parameter_handler(OnInvalidParameter);
}

}  // namespace

void Started() {
    if (reporter) reporter->Started();
}

void InstallReports() {
    if (!reporter) reporter = new Reporter();
    SetUnhandledExceptionFilter(OnCrash);
    AddVectoredExceptionHandler(1, OnHeapCorruption);
    std::set_terminate(OnTerminate);
    std::signal(SIGABRT, OnAbort);
    // abort's own message box would otherwise stand, unseen under the
    // renderer's window, before the report is made.
    _set_error_mode(_OUT_TO_STDERR);
    RouteInvalidParameters();
}

}  // namespace crash
