// Velmora.scr: the screen-saver host. Windows starts it with /s, /p HWND or /c.
#include <windows.h>

#include "common/crash_report.h"
#include "common/fault_hooks.h"
#include "common/late_library.h"
#include "common/step_hooks.h"
#include "common/trace.h"
#include "host/toolkit/toolkit.h"
#include "host/startup/start_up.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    hooks::StepReached(contract::step::kHostMain);
    trace::SetProgram(L"Velmora.scr");
    // Before anything is loaded by name, the crash reports' library included.
    if (!hooks::KeepUsualSearch()) win::LoadLibrariesFromSystemFolderOnly();
    crash::InstallReports();
    hooks::ReportsReady();
    return tk::Program::Run(startup::StartUp, hooks::HighContrast);
}
