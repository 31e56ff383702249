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

// Returns whether a report was written; false leaves nothing behind.
bool WriteReport(EXCEPTION_POINTERS* exception, const std::wstring& path) {
    // Looked up now: nothing of it is loaded unless a program crashes.
    static win::LateLibrary dbghelp(L"dbghelp.dll");
    const auto writeDump = dbghelp.Find<decltype(&MiniDumpWriteDump)>("MiniDumpWriteDump");
    if (!writeDump) return false;
    bool written = false;
    {
        const win::FileHandle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        MINIDUMP_EXCEPTION_INFORMATION where = {GetCurrentThreadId(), exception, FALSE};
        // MiniDumpNormal: stacks and modules, no heap, so no picture of the screen.
        written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal, &where,
                            nullptr, nullptr) != FALSE;
    }
    if (!written) DeleteFileW(path.c_str());
    return written;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
    // A crash inside the report itself ends the program without another try.
    static LONG entered = 0;
    if (InterlockedExchange(&entered, 1) != 0) return EXCEPTION_CONTINUE_SEARCH;
    const DWORD code = exception && exception->ExceptionRecord ? exception->ExceptionRecord->ExceptionCode : 0;
    std::wstring report = L"no report";
    if (const auto folder = velmora::VelmoraFolder()) {
        const std::wstring reports = *folder + L"\\crashes";
        CreateDirectoryW(reports.c_str(), nullptr);
        const std::wstring name = Wide(trace::ReportName(trace::Now(), trace::Utf8(trace::ProgramName()),
                                                         GetCurrentProcessId()));
        if (WriteReport(exception, reports + L"\\" + name)) {
            report = L"report crashes\\" + name;
            RemoveOldReports(reports);
        }
    }
    trace::Failure(L"crashed", code, report);
    return EXCEPTION_CONTINUE_SEARCH;  // the system ends the program as before
}

}  // namespace

void InstallReports() { SetUnhandledExceptionFilter(OnCrash); }

}  // namespace crash
