#include "crash_report.h"

#include <windows.h>
#include <dbghelp.h>

#include <string>
#include <vector>

#include "handles.h"
#include "late_library.h"
#include "trace.h"
#include "user_folder.h"

namespace crash {
namespace {

// How long a crashed thread waits for its report, and then for the report's
// line in the trace and the old reports' removal: a report stuck on a lock
// the crash left held must not keep the program from ending. Generous, as
// some systems take many seconds over a report (Wine reads every module's
// debugging information first).
constexpr DWORD kDumpWaitMs = 60000;
constexpr DWORD kAfterDumpWaitMs = 5000;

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
        if (!localAppData || !writeDump_) return;
        velmora_ = velmora::VelmoraFolderIn(*localAppData);
        folder_ = velmora_ + L"\\crashes";
        const std::wstring name = Wide(trace::ReportName({}, trace::Utf8(trace::ProgramName()),
                                                         GetCurrentProcessId()));
        path_ = folder_ + L"\\" + name;
        stampAt_ = folder_.size() + 1;
        crashed_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        dumped_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        finished_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (crashed_ && dumped_ && finished_)
            thread_.Reset(trace::LogIfNull(CreateThread(nullptr, 0, Work, this, 0, &threadId_),
                                           L"start the crash reports' thread"));
    }

    LONG OnCrash(EXCEPTION_POINTERS* exception) {
        const DWORD thread = GetCurrentThreadId();
        // A crash of the reporting thread itself ends the program at once.
        if (!thread_ || thread == threadId_) return EXCEPTION_CONTINUE_SEARCH;
        // The first crash is reported; another thread crashing meanwhile waits for that report.
        if (InterlockedExchange(&entered_, 1) == 0) {
            exception_ = exception;
            crashedThread_ = thread;
            SetEvent(crashed_.Get());
        }
        if (WaitForSingleObject(dumped_.Get(), kDumpWaitMs) == WAIT_OBJECT_0)
            WaitForSingleObject(finished_.Get(), kAfterDumpWaitMs);
        return EXCEPTION_CONTINUE_SEARCH;  // the system ends the program as before
    }

private:
    static DWORD WINAPI Work(void* reporter) {
        auto& self = *static_cast<Reporter*>(reporter);
        WaitForSingleObject(self.crashed_.Get(), INFINITE);
        self.Report();
        // Stays, doing nothing, while the system ends the program: a thread
        // that ends now would only add to what happens meanwhile.
        Sleep(INFINITE);
        return 0;
    }

    // On the reporting thread, once a crash has woken it.
    void Report() {
        trace::PutReportStamp(trace::Now(), &path_[stampAt_]);
        CreateDirectoryW(velmora_.c_str(), nullptr);
        CreateDirectoryW(folder_.c_str(), nullptr);
        const bool written = WriteDump();
        SetEvent(dumped_.Get());
        const DWORD code = exception_ && exception_->ExceptionRecord ? exception_->ExceptionRecord->ExceptionCode : 0;
        trace::Failure(L"crashed", code, written ? L"report crashes" + path_.substr(folder_.size()) : L"no report");
        if (written) RemoveOldReports(folder_);
        SetEvent(finished_.Get());
    }

    // Returns whether a report was written; false leaves nothing behind.
    bool WriteDump() {
        bool written = false;
        {
            const win::FileHandle file(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file) return false;
            MINIDUMP_EXCEPTION_INFORMATION where = {crashedThread_, exception_, FALSE};
            // MiniDumpNormal: stacks and modules, no heap, so no picture of the screen.
            written = writeDump_(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal, &where,
                                 nullptr, nullptr) != FALSE;
        }
        if (!written) DeleteFileW(path_.c_str());
        return written;
    }

    win::LateLibrary dbghelp_{L"dbghelp.dll"};
    decltype(&MiniDumpWriteDump) writeDump_ = nullptr;
    std::wstring velmora_;     // the user's Velmora folder
    std::wstring folder_;      // its crashes folder
    std::wstring path_;        // the report's path, its moment put in at the crash
    std::size_t stampAt_ = 0;  // where the moment starts in path_
    win::KernelHandle crashed_, dumped_, finished_;
    win::KernelHandle thread_;
    DWORD threadId_ = 0;
    // Set by the crashed thread before it wakes the reporting thread.
    LONG entered_ = 0;
    EXCEPTION_POINTERS* exception_ = nullptr;
    DWORD crashedThread_ = 0;
};

// The program's one reporter: made at its start, and kept until its very
// end, as a crash may come while exit handlers run.
Reporter* reporter = nullptr;

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
    return reporter ? reporter->OnCrash(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallReports() {
    if (!reporter) reporter = new Reporter();
    SetUnhandledExceptionFilter(OnCrash);
}

}  // namespace crash
