// Velmora.dll: the effect renderer. An executable despite its name; the host
// starts it after writing the snapshot and watches for its window's title.
#include <windows.h>

#include <string>
#include <vector>

#include <shellapi.h>

#include "common/crash_report.h"
#include "common/fault_hooks.h"
#include "common/handles.h"
#include "common/late_library.h"
#include "common/renderer_arguments.h"
#include "common/shared_names.h"
#include "common/step_hooks.h"
#include "common/trace.h"
#include "effect/renderer.h"


namespace {

// The snapshot the host wrote and where on the screen it lay (the command
// line's arguments after the program's name).
velmora::RendererArguments Arguments() {
    int argc = 0;
    const win::LocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    std::vector<std::wstring> arguments;
    for (int i = 1; argv && i < argc; ++i) arguments.push_back(argv.Get()[i]);
    return velmora::ReadRendererArguments(arguments);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    hooks::StepReached(contract::step::kMain);
    trace::SetProgram(velmora::kRendererFile);
    // Before anything is loaded by name: OpenGL, GLU, the session's and the
    // shell's libraries are bound at their first call, and so come from there.
    if (!hooks::KeepUsualSearch()) win::LoadLibrariesFromSystemFolderOnly();
    crash::InstallReports();
    hooks::ReportsReady();
    effect::Renderer renderer(instance);
    return renderer.Run(Arguments());
}
