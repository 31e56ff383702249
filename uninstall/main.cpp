// Uninstall.exe: the program the uninstall entry names (UninstallString, and
// QuietUninstallString with /S, which package managers run and wait for).
// It runs the real uninstaller from a private copy of it, on this folder, and
// ends with the uninstaller's own exit code once the uninstall is over: 0
// only when Velmora has been removed. The real uninstaller moves this program's
// file out of the folder before it removes the rest.
#include <windows.h>

#include <optional>
#include <string>

#include "common/late_library.h"
#include "common/programs.h"
#include "common/trace.h"
#include "uninstaller_command.h"

namespace {

// The user's temporary folder, with its final "\"; nothing (traced) where the system does not say.
std::optional<std::wstring> TemporaryFolder() {
    wchar_t path[MAX_PATH + 1];  // the longest the system gives
    const DWORD n = GetTempPathW(MAX_PATH + 1, path);
    if (n == 0 || n > MAX_PATH) {
        trace::LastError().Trace(L"find the temporary folder");
        return std::nullopt;
    }
    return std::wstring(path, n);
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

    // Removes the folder and its file: ERROR_SUCCESS, or why they stay. The
    // system may hold the program's file a moment after its process has ended.
    DWORD Remove() {
        DWORD error = ERROR_SUCCESS;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if ((file_.empty() || DeleteFileW(file_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) &&
                RemoveDirectoryW(path_.c_str())) {
                error = ERROR_SUCCESS;
                break;
            }
            error = GetLastError();
            Sleep(100);
        }
        path_.clear();
        return error;
    }

private:
    std::wstring path_;
    std::wstring file_;
};

// One uninstall: from this program's folder to the real uninstaller's exit code.
class UninstallRun {
public:
    int Run() {
        const std::wstring folder = win::ProgramFolder();
        if (folder.empty()) {
            trace::LastError().Trace(L"find the folder of Uninstall.exe");
            return uninstall::kNotRun;
        }
        const auto temporary = TemporaryFolder();
        if (!temporary) return uninstall::kNotRun;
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
        const std::wstring place = place_.Path();
        const DWORD left = place_.Remove();
        // After a removal that went well nothing is written to the log, whose
        // folder the uninstaller has just removed: a copy left behind lies in
        // the temporary folder, which the system empties.
        if (left != ERROR_SUCCESS && code != 0) trace::Win32Failure(L"remove the folder " + place, left);
        return code;
    }

private:
    int RunToTheEnd(const std::wstring& program, const std::wstring& commandLine) {
        const std::optional<DWORD> code = win::RunToTheEnd(program.c_str(), commandLine, place_.Path().c_str());
        if (!code) {
            trace::LastError().Trace(L"run " + commandLine + L" to its end");
            return uninstall::kNotRun;
        }
        if (*code != 0) trace::Failure(L"remove Velmora (the uninstaller's exit code)", *code, L"not removed");
        return int(*code);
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
