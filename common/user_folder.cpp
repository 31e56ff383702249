#include "common/user_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "common/late_library.h"
#include "common/trace.h"

namespace velmora {

std::optional<std::wstring> LocalAppData() {
    // Asked first at the program's start, before any second thread (the crash
    // reports' preparation asks), and only read from then on. Marked as asked
    // before the question: a failure traced on the way finds no folder for
    // its log rather than asking again.
    static bool asked = false;
    static std::optional<std::wstring> folder;
    if (asked) return folder;
    asked = true;
    static win::LateLibrary shell32(L"shell32.dll");
    const auto getFolderPath = shell32.Find<decltype(&SHGetFolderPathW)>("SHGetFolderPathW");
    wchar_t path[MAX_PATH] = {};
    if (getFolderPath &&
        trace::LogIfFailed(getFolderPath(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                         SHGFP_TYPE_CURRENT, path),
                           L"find the local application data folder"))
        folder = std::wstring(path);
    return folder;
}

std::optional<std::wstring> VelmoraFolder() {
    const auto base = LocalAppData();
    if (!base) return std::nullopt;
    const std::wstring folder = VelmoraFolderIn(*base);
    if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return folder;
    return std::nullopt;
}

}  // namespace velmora
