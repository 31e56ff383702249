#include "late_library.h"

#include <string>

#include "trace.h"

namespace win {

void LoadLibrariesFromSystemFolderOnly() {
    trace::LogIfFalse(SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32),
                      L"load libraries from the system folder only");
}

FARPROC LateLibrary::Address(const char* function) {
    if (!tried_) {
        tried_ = true;
        module_ = LoadLibraryExW(name_, nullptr, where_);
        const DWORD error = GetLastError();
        if (!module_) trace::Win32Failure(std::wstring(L"load ") + name_, error);
    }
    if (!module_) return nullptr;
    const FARPROC found = GetProcAddress(module_, function);
    if (!found) {
        const DWORD error = GetLastError();
        trace::Win32Failure(L"find " + std::wstring(function, function + lstrlenA(function)) + L" in " + name_, error);
    }
    return found;
}

}  // namespace win
