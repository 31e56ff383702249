#include "host/startup/start_up.h"

#include <windows.h>

#include <string>
#include <utility>

#include "host/startup/command_line.h"
#include "common/handles.h"
#include "common/shared_names.h"
#include "common/trace.h"
#include "host/music/winmm_windows.h"
#include "host/preview/preview_run.h"
#include "host/saver/saver_run.h"
#include "host/settings/settings_windows.h"
#include "host/settings_dialog/settings_run.h"

namespace startup {
namespace {

// Named mutexes of the user's session. Unlike a window title they exist from
// a program's first step, so two programs started at the same moment cannot
// both pass the test before either has a window. The one that makes a mutex
// holds it until it ends.
constexpr wchar_t kSettingsMutex[] = L"Local\\Velmora.Settings";
constexpr wchar_t kSaverMutex[] = L"Local\\Velmora.Saver";

// The mutex, made by this program; nothing when another program made it first.
win::KernelHandle TakeMutex(const wchar_t* name) {
    win::KernelHandle handle(CreateMutexW(nullptr, FALSE, name));
    if (handle && GetLastError() != ERROR_ALREADY_EXISTS) return handle;
    return {};
}

// True while another program holds the mutex (one we may not open counts as held).
bool HeldByAnother(const wchar_t* name) {
    const win::KernelHandle existing(OpenMutexW(SYNCHRONIZE, FALSE, name));
    return existing || GetLastError() == ERROR_ACCESS_DENIED;
}

// While a settings dialog of ours is open, no other instance runs, whatever its mode.
bool DialogOpen() {
    const bool mainOpen = FindWindowW(nullptr, L"Velmora_Main") != nullptr;
    const bool dialogOpen = FindWindowW(nullptr, L"<Velmora>") != nullptr;
    return mainOpen || dialogOpen;
}

// The mutex the run holds: a dialog that is still opening has no title yet;
// and one saver run at a time. False when the program is to end.
bool TakeTurn(Run run, win::KernelHandle& held) {
    if (run == Run::Settings) {
        held = TakeMutex(kSettingsMutex);
        return bool(held);
    }
    if (HeldByAnother(kSettingsMutex)) return false;
    if (run != Run::Saver) return true;
    held = TakeMutex(kSaverMutex);
    return bool(held);
}

std::unique_ptr<tk::RunObject> EndWithoutRun(tk::Program& program) {
    program.End();
    return nullptr;
}

std::unique_ptr<tk::RunObject> StartPreview(tk::Program& program, const std::wstring& command) {
    auto preview = std::make_unique<preview::PreviewRun>(program);
    preview->Start(PreviewParent(command));
    return preview;
}

std::unique_ptr<tk::RunObject> StartSettings(tk::Program& program, dialog::SettingsRun::Needs needs) {
    auto dialog = std::make_unique<dialog::SettingsRun>(program, std::move(needs));
    dialog->Start();
    return dialog;
}

// A saver run has no dialog to say so: a settings file that is there but does
// not open for reading (another program holds it, or a folder stands in its
// place) leaves a line in the log, so that a run without its music can be
// traced to its cause. Nothing when it opens or is not there at all (the
// defaults are then the settings).
void TraceUnreadableSettings(const std::wstring& appFolder) {
    const std::wstring path = settings::IniPath(appFolder);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    // Opened as the profile functions open it: the reason is the system's own.
    const win::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const trace::LastError error;
    if (!file) error.Trace(L"read the settings " + path);
}

std::unique_ptr<tk::RunObject> StartSaver(tk::Program& program, saver::SaverRun::Needs needs) {
    TraceUnreadableSettings(needs.appFolder);
    auto saver = std::make_unique<saver::SaverRun>(program, std::move(needs));
    saver->Start();
    return saver;
}

}  // namespace

std::unique_ptr<tk::RunObject> StartUp(tk::Program& program) {
    if (DialogOpen()) return EndWithoutRun(program);
    const std::wstring command = tk::CommandLine();
    const Run run = ChooseRun(command);
    win::KernelHandle held;
    if (!TakeTurn(run, held)) return EndWithoutRun(program);
    if (run == Run::Preview) return StartPreview(program, command);

    const std::wstring appFolder = tk::AppPath();
    std::unique_ptr<settings::Platform> platform = settings::NewWindowsPlatform();
    settings::Record record;
    const bool unread = !settings::LoadSettings(*platform, appFolder, record);

    if (!settings::FileExists(*platform, appFolder + L"\\" + velmora::kRendererFile)) {
        tk::MsgBox(velmora::kRendererFile + std::wstring(L" が同じﾌｫﾙﾀﾞに見つかりません！"), MB_OK);
        return EndWithoutRun(program);
    }
    if (run == Run::Settings)
        return StartSettings(program, {std::move(platform), appFolder, std::move(record), unread, std::move(held)});
    if (run == Run::End) return EndWithoutRun(program);
    return StartSaver(program, {std::move(record), appFolder, HidesCursor(command), std::move(held),
                                music::NewWindowsWinmm(), saver::NewWindowsDisk()});
}

}  // namespace startup
