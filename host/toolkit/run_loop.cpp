#include "run_loop.h"

#include <windows.h>

#include "forms.h"

namespace tk {
namespace {

int loadedForms = 0;
bool startUpReturned = false;

}  // namespace

int Run(void (*startUp)()) {
    startUp();
    startUpReturned = true;
    if (loadedForms == 0) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void End() { ExitProcess(0); }

void FormLoaded() { ++loadedForms; }

void FormUnloaded() {
    if (--loadedForms == 0 && startUpReturned) PostQuitMessage(0);
}

bool PumpMessage() {
    MSG msg;
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    if (PreTranslate(msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace tk
