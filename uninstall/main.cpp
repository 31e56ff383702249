// Uninstall.exe: the program the uninstall entry names (UninstallString, and
// QuietUninstallString with /S, which package managers run and wait for).
// It runs the real uninstaller from a private copy of it, on this folder, and
// ends with the uninstaller's own exit code once the uninstall is over: 0
// only when Velmora has been removed. The real uninstaller moves this program's
// file out of the folder before it removes the rest.
#include <windows.h>

#include <optional>
#include <string>

#include "common/handles.h"
#include "common/late_library.h"
#include "common/trace.h"
#include "host/settings/settings.h"
#include "uninstaller_command.h"

namespace {

// A path the system writes into a buffer, asked again with a larger one while it does not fit.
template <typename Ask>
std::optional<std::wstring> SystemPath(Ask ask, const wchar_t* what) {
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= 32768) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = ask(&path[0], DWORD(path.size()));
        if (n == 0) {
            trace::LastError().Trace(what);
            return std::nullopt;
        }
        if (n < path.size() && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
    trace::Win32Failure(what, ERROR_FILENAME_EXCED_RANGE);
    return std::nullopt;
}

// A folder of our own in the user's temporary folder, made new under a name
// nobody else had taken, so that no file in it can have been put there by
// another program (a library beside the copy would be loaded into it). It
// goes at the end with the one file it holds.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        if (!path_.empty()) Remove();
    }

    bool Make(const std::wstring& temporary) {
        const ULONGLONG now = GetTickCount64();
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            const std::wstring path = temporary + L"Velmora-uninstall-" + std::to_wstring(GetCurrentProcessId()) +
                                      L"-" + std::to_wstring(now) + L"-" + std::to_wstring(attempt);
            if (CreateDirectoryW(path.c_str(), nullptr)) {
                path_ = path;
                return true;
            }
            const trace::LastError error;
            if (error.Code() != ERROR_ALREADY_EXISTS) {
                error.Trace(L"make the folder " + path);
                return false;
            }
        }
        trace::Win32Failure(L"make a folder of our own in " + temporary, ERROR_ALREADY_EXISTS);
        return false;
    }

    const std::wstring& Path() const { return path_; }
    // The file in it, removed with it.
    void Holds(const std::wstring& file) { file_ = file; }

    // Whether the folder and its file went. The system may hold the program's
    // file a moment after its process has ended.
    bool Remove() {
        DWORD error = ERROR_SUCCESS;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if ((file_.empty() || DeleteFileW(file_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) &&
                RemoveDirectoryW(path_.c_str())) {
                path_.clear();
                return true;
            }
            error = GetLastError();
            Sleep(100);
        }
        error_ = error;
        failedPath_ = path_;
        path_.clear();
        return false;
    }
    DWORD Error() const { return error_; }
    const std::wstring& FailedPath() const { return failedPath_; }

private:
    std::wstring path_;
    std::wstring file_;
    DWORD error_ = ERROR_SUCCESS;
    std::wstring failedPath_;
};

// One uninstall: from this program's folder to the real uninstaller's exit code.
class UninstallRun {
public:
    int Run() {
        const auto own = SystemPath([](wchar_t* b, DWORD n) { return GetModuleFileNameW(nullptr, b, n); },
                                    L"find the file of Uninstall.exe");
        const auto temporary = SystemPath([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); },
                                          L"find the temporary folder");
        if (!own || !temporary) return uninstall::kNotRun;
        const std::wstring folder = settings::FolderOf(*own);
        const std::wstring real = folder + L"\\" + uninstall::kRealUninstaller;
        // Out of the install folder, which is to be removed: a process's
        // current folder cannot be.
        trace::LogIfFalse(SetCurrentDirectoryW(temporary->c_str()), L"leave the install folder");

        if (!place_.Make(*temporary)) return uninstall::kNotRun;
        const std::wstring copy = place_.Path() + L"\\" + uninstall::kRealUninstaller;
        if (!CopyFileW(real.c_str(), copy.c_str(), TRUE)) {
            trace::LastError().Trace(L"copy " + real + L" to " + copy);
            return uninstall::kNotRun;
        }
        place_.Holds(copy);

        const int code = RunToTheEnd(copy, uninstall::UninstallerCommandLine(copy, GetCommandLineW(), folder));
        if (!place_.Remove() && code != 0)
            trace::Win32Failure(L"remove the folder " + place_.FailedPath(), place_.Error());
        // After a removal that went well nothing is written to the log, whose
        // folder the uninstaller has just removed: a copy left behind lies in
        // the temporary folder, which the system empties.
        return code;
    }

private:
    int RunToTheEnd(const std::wstring& program, std::wstring commandLine) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                            place_.Path().c_str(), &startup, &started)) {
            trace::LastError().Trace(L"start " + commandLine);
            return uninstall::kNotRun;
        }
        const win::KernelHandle process(started.hProcess);
        const win::KernelHandle thread(started.hThread);
        DWORD code = uninstall::kNotRun;
        if (WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0) {
            trace::LastError().Trace(L"wait for " + program);
            return uninstall::kNotRun;
        }
        if (!GetExitCodeProcess(process.Get(), &code)) {
            trace::LastError().Trace(L"read the exit code of " + program);
            return uninstall::kNotRun;
        }
        if (code != 0) trace::Failure(L"remove Velmora (the uninstaller's exit code)", code, L"not removed");
        return int(code);
    }

    PrivateFolder place_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    trace::SetProgram(L"Uninstall.exe");
    // Before anything is loaded by name: this program's folder is no place to take libraries from.
    win::LoadLibrariesFromSystemFolderOnly();
    UninstallRun run;
    return run.Run();
}
