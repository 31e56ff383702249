// Plays "another program" for the end-to-end tests under Wine.
//   vtest close TITLE      posts WM_CLOSE to the top-level window TITLE; exit 1 if none
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"close") == 0) {
        HWND window = FindWindowW(nullptr, argv[2]);
        if (!window) return 1;
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    return 2;
}
