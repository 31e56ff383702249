// The launcher's test build tries the names in VELMORA_UNINSTALL_FIRST_FOLDERS
// first, one an attempt, split at "|" (never part of a file name), so that a
// test can have folders of those names there before it.
#include <windows.h>

#include "uninstall/folder_hooks.h"

namespace hooks {

std::wstring PrivateFolderNameToTry(unsigned attempt) {
    wchar_t names[4 * MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"VELMORA_UNINSTALL_FIRST_FOLDERS", names, DWORD(std::size(names)));
    if (n == 0 || n >= std::size(names)) return {};
    const std::wstring all(names, n);
    std::size_t start = 0;
    for (unsigned skipped = 0; skipped < attempt; ++skipped) {
        start = all.find(L'|', start);
        if (start == std::wstring::npos) return {};
        ++start;
    }
    return all.substr(start, all.find(L'|', start) - start);
}

}  // namespace hooks
