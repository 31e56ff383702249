// The launcher's test build tries VELMORA_UNINSTALL_FIRST_FOLDER first, so that
// a test can have a folder of that name there before it.
#include <windows.h>

#include "uninstall/folder_hooks.h"

namespace hooks {

std::wstring FirstPrivateFolderName() {
    wchar_t name[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"VELMORA_UNINSTALL_FIRST_FOLDER", name, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(name, n) : std::wstring();
}

}  // namespace hooks
