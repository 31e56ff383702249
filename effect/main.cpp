// Velmora.dll: the effect renderer. An executable despite its name; the host
// starts it after writing the snapshot and watches for its window's title.
#include <windows.h>

#include <string>

#include <shellapi.h>

#include "../common/crash_report.h"
#include "../common/handles.h"
#include "../common/shared_names.h"
#include "../common/trace.h"
#include "renderer.h"

#ifdef VELMORA_BENCH
#include "../bench/bench_hooks.h"
#endif

namespace {

// The snapshot the host wrote: the file its one argument names, where the host
// could not write the usual place, else the usual place.
std::wstring SnapshotPath() {
    int argc = 0;
    const win::LocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    return argv && argc >= 2 ? argv.Get()[1] : velmora::kUsualSnapshot;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef VELMORA_BENCH
    bench::ProgramStarted();
#endif
    trace::SetProgram(L"Velmora.dll");
    crash::InstallReports();
    crash::CrashIfAsked();
    Renderer renderer(instance);
    return renderer.Run(SnapshotPath());
}
