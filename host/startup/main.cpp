// Velmora.scr: the screen-saver host. Windows starts it with /s, /p HWND or /c.
#include <windows.h>

#include "bench/step.h"
#include "common/crash_report.h"
#include "common/late_library.h"
#include "common/trace.h"
#include "host/toolkit/toolkit.h"
#include "velmora_b.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    BENCH_STEP("host_main");
    trace::SetProgram(L"Velmora.scr");
    // Before anything is loaded by name, the crash reports' library included.
    win::LoadLibrariesFromSystemFolderOnly();
    crash::InstallReports();
    crash::CrashIfAsked();
    return tk::Run(Velmora_B::StartUp);
}
