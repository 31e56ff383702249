#include "common/late_library.h"

#include <string>

#include "common/trace.h"

namespace win {

void SearchSystemFolderOnly() {
    trace::LogIfFalse(SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32),
                      L"load libraries from the system folder only");
}

HMODULE LoadSystemLibrary(const wchar_t* name, DWORD where) {
    const HMODULE module = LoadLibraryExW(name, nullptr, where);
    if (!module) trace::LastError().Trace(std::wstring(L"load ") + name);
    return module;
}

void TraceMissingFunction(const char* function, const wchar_t* library, DWORD error) {
    trace::Win32Failure(L"find " + std::wstring(function, function + lstrlenA(function)) + L" in " + library, error);
}

bool LateLibrary::Load() {
    if (!tried_) {
        tried_ = true;
        module_ = LoadSystemLibrary(name_, where_);
    }
    return module_ != nullptr;
}

FARPROC LateLibrary::Address(const char* function) {
    if (!Load()) return nullptr;
    const FARPROC found = GetProcAddress(module_, function);
    if (!found) TraceMissingFunction(function, name_, GetLastError());
    return found;
}

}  // namespace win
