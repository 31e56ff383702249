#include "private_folder.h"

#include "common/trace.h"
#include "folder_hooks.h"
#include "uninstaller_command.h"

namespace uninstall {

namespace {

// Opens a folder for what its removal needs. Held without sharing that, the
// folder cannot be deleted by anyone else; a folder held so cannot be opened.
win::FileHandle OpenToRemove(const std::wstring& path, DWORD sharing) {
    return win::FileHandle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | DELETE, sharing, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

void RemoveStale(const std::wstring& path) {
    if (!OpenToRemove(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return;  // its launcher runs
    for (const wchar_t* name : {kRealUninstaller, kLauncher}) DeleteFileW((path + L"\\" + name).c_str());
    RemoveDirectoryW(path.c_str());
}

}  // namespace

bool PrivateFolder::Make(const std::wstring& temporary) {
    const std::wstring first = hooks::FirstPrivateFolderName();
    const ULONGLONG now = GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = attempt == 0 && !first.empty()
                                      ? first
                                      : PrivateFolderName(GetCurrentProcessId(), now, attempt);
        const std::wstring path = temporary + name;
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            if (Take(path)) return true;
            continue;  // swept away at once by another launcher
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

bool PrivateFolder::Take(const std::wstring& path) {
    held_ = OpenToRemove(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!held_) return false;
    path_ = path;
    return true;
}

DWORD PrivateFolder::Remove() {
    // The system may hold the program's file a moment after its process has ended.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (file_.empty() || DeleteFileW(file_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
            error = ERROR_SUCCESS;
            break;
        }
        error = GetLastError();
        Sleep(100);
    }
    held_.Reset();
    if (error == ERROR_SUCCESS) RemoveDirectoryW(path_.c_str());
    path_.clear();
    return error;
}

void RemoveStaleCopies(const std::wstring& temporary) {
    WIN32_FIND_DATAW found;
    const win::FileSearch search(FindFirstFileW((temporary + kPrivateFolderPrefix + L"*").c_str(), &found));
    if (!search) return;
    do {
        const DWORD attributes = found.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            IsPrivateFolderName(found.cFileName))
            RemoveStale(temporary + found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
}

}  // namespace uninstall
