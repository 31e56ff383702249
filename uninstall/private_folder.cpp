#include "uninstall/private_folder.h"

#include "common/trace.h"
#include "uninstall/folder_hooks.h"
#include "uninstall/uninstaller_command.h"

namespace uninstall {

namespace {

// Opens a folder for what its removal needs. Held without sharing that, the
// folder cannot be deleted by anyone else; a folder held so cannot be opened.
win::FileHandle OpenToRemove(const std::wstring& path, DWORD sharing) {
    return win::FileHandle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | DELETE, sharing, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool IsOurFileName(const wchar_t* name, int length) {
    for (const wchar_t* ours : {kRealUninstaller, kLauncher})
        if (CompareStringOrdinal(name, length, ours, -1, TRUE) == CSTR_EQUAL) return true;
    return false;
}

// Whether the folder held holds nothing but files of ours: under our two
// names, plain files, no folder and no link. Anything else, or a folder that
// cannot be read through, is someone else's. Read through the handle, so that
// what is read is what is removed.
bool HoldsOnlyOurs(HANDLE folder) {
    alignas(FILE_FULL_DIR_INFO) unsigned char buffer[4096];
    for (FILE_INFO_BY_HANDLE_CLASS part = FileFullDirectoryRestartInfo;; part = FileFullDirectoryInfo) {
        if (!GetFileInformationByHandleEx(folder, part, buffer, sizeof buffer))
            return GetLastError() == ERROR_NO_MORE_FILES;
        for (std::size_t at = 0;;) {
            const auto& entry = *reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer + at);
            const std::wstring name(entry.FileName, entry.FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L".." &&
                ((entry.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
                 !IsOurFileName(name.c_str(), int(name.size()))))
                return false;
            if (entry.NextEntryOffset == 0) break;
            at += entry.NextEntryOffset;
        }
    }
}

// A folder another launcher left, held from the look inside to its removal,
// not to be renamed meanwhile (another folder, or a link, put in its place).
// One that its launcher still holds cannot be opened so.
void RemoveStale(const std::wstring& path) {
    const win::FileHandle held = OpenToRemove(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!held || !HoldsOnlyOurs(held.Get())) return;
    for (const wchar_t* name : {kRealUninstaller, kLauncher}) DeleteFileW((path + L"\\" + name).c_str());
    FILE_DISPOSITION_INFO gone = {TRUE};  // when the handle closes, if nothing is left in it
    SetFileInformationByHandle(held.Get(), FileDispositionInfo, &gone, sizeof gone);
}

}  // namespace

bool PrivateFolder::Make(const std::wstring& temporary) {
    const ULONGLONG now = GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = hooks::PrivateFolderNameToTry(attempt);
        if (name.empty()) name = PrivateFolderName(GetCurrentProcessId(), now, attempt);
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
