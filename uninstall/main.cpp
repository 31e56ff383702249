// Uninstall.exe: the program the uninstall entry names (UninstallString, and
// QuietUninstallString with /S, which package managers run and wait for).
// It runs the real uninstaller from a private copy of it, on this folder, and
// ends with the uninstaller's own exit code once the uninstall is over: 0
// only when Velmora has been removed and its folder is gone. The real
// uninstaller moves this program's file out of the folder, into the private
// one, before it removes the rest, where that is a rename on one volume.
#include <windows.h>

#include <optional>
#include <string>

#include "common/arguments.h"
#include "common/handles.h"
#include "common/late_library.h"
#include "common/programs.h"
#include "common/trace.h"
#include "uninstall/private_folder.h"
#include "uninstall/removal.h"
#include "uninstall/uninstaller_command.h"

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

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether two paths name the same folder, however each is written (case,
// final "\", short names): the same file on the same volume.
bool SameFolder(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::wstring* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const win::FileHandle folder(CreateFileW(paths[i]->c_str(), FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder || !GetFileInformationByHandle(folder.Get(), &info[i]) ||
            !(info[i].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// One uninstall: from this program's folder to the real uninstaller's exit code.
class UninstallRun {
public:
    int Run() {
        folder_ = win::ProgramFolder();
        if (folder_.empty()) {
            trace::LastError().Trace(L"find the folder of Uninstall.exe");
            return uninstall::kNotRun;
        }
        if (!TheFolderAskedFor()) return uninstall::kOtherFolder;
        const auto temporary = TemporaryFolder();
        if (!temporary) return uninstall::kNotRun;
        // Out of the install folder, which is to be removed: a process's
        // current folder cannot be.
        trace::LogIfFalse(SetCurrentDirectoryW(temporary->c_str()), L"leave the install folder");

        uninstall::RemoveStaleCopies(*temporary);
        if (!place_.Make(*temporary)) return uninstall::kNotRun;
        const std::wstring real = folder_ + L"\\" + uninstall::kRealUninstaller;
        const std::wstring copy = place_.Path() + L"\\" + uninstall::kRealUninstaller;
        if (!CopyFileW(real.c_str(), copy.c_str(), TRUE)) {
            trace::LastError().Trace(L"copy " + real + L" to " + copy);
            return uninstall::kNotRun;
        }
        place_.Holds(copy);
        return Finish(RunToTheEnd(copy, uninstall::UninstallerCommandLine(copy, GetCommandLineW(), folder_)));
    }

private:
    // A folder the caller named ("/D=", "_?=") is taken only where it is this
    // one: the uninstaller removes the folder it is told, the entry is ours.
    bool TheFolderAskedFor() const {
        const auto asked = uninstall::AskedFolder(velmora::ArgumentsOf(GetCommandLineW()));
        if (!asked || SameFolder(asked->folder, folder_)) return true;
        const std::wstring what = asked->folder.empty()
                                      ? L"remove the folder \"" + asked->with + L"\" names (it names none; "
                                      : L"remove " + asked->folder + L" (";
        trace::Failure(what + L"Uninstall.exe removes its own folder, " + folder_ + L")", uninstall::kOtherFolder,
                       L"nothing was removed");
        return false;
    }

    int RunToTheEnd(const std::wstring& program, const std::wstring& commandLine) {
        const std::optional<DWORD> code = win::RunToTheEnd(program.c_str(), commandLine, place_.Path().c_str());
        if (!code) {
            trace::LastError().Trace(L"run " + commandLine + L" to its end");
            return uninstall::kNotRun;
        }
        if (*code != 0)
            trace::Failure(L"remove Velmora (the uninstaller's exit code)", *code, uninstall::UninstallerResult(*code));
        return int(*code);
    }

    // 0 only once the folder is gone. Where this program's file is still in
    // it, a copy removes both once this process has ended.
    int Finish(int code) {
        if (code == 0 && Exists(folder_)) {
            const std::wstring own = folder_ + L"\\" + uninstall::kLauncher;
            if (Exists(own)) uninstall::StartRemoval(own, place_.Path() + L"\\" + uninstall::kLauncher, folder_);
            code = uninstall::kFolderStays;
        }
        const std::wstring place = place_.Path();
        const DWORD left = place_.Remove();
        // After a removal that went well nothing is written to the log, whose
        // folder the uninstaller has just removed: a copy left behind lies in
        // the temporary folder, which the next uninstall and the system empty.
        if (left != ERROR_SUCCESS && code != 0) trace::Win32Failure(L"remove the folder " + place, left);
        return code;
    }

    std::wstring folder_;
    uninstall::PrivateFolder place_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    trace::SetProgram(L"Uninstall.exe");
    // Before anything is loaded by name: this program's folder is no place to take libraries from.
    win::LoadLibrariesFromSystemFolderOnly();
    if (const auto order = uninstall::RemovalOrderOf(velmora::ArgumentsOf(GetCommandLineW())))
        return uninstall::RemoveAfter(*order);
    UninstallRun run;
    return run.Run();
}
