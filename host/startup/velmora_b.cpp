#include "velmora_b.h"

#include <windows.h>

#include "command_line.h"
#include "settings_windows.h"
#include "host/preview/velmora_r.h"
#include "host/saver/velmora_s.h"
#include "host/toolkit/toolkit.h"

namespace Velmora_B {

settings::Record Settings;
std::int32_t cursorCount = 0;

namespace {
settings::Platform& platform = settings::WindowsPlatform();
}  // namespace

void LoadSettings() { settings::LoadSettings(platform, tk::AppPath(), Settings); }

bool FileExists(const std::wstring& path) { return settings::FileExists(platform, path); }

void StartUp() {
    // While a settings dialog of ours is open, no other instance runs, whatever its mode.
    const bool mainOpen = FindWindowW(nullptr, L"Velmora_Main") != nullptr;
    const bool dialogOpen = FindWindowW(nullptr, L"<Velmora>") != nullptr;
    if (mainOpen || dialogOpen) tk::End();

    const std::wstring command = tk::Command();
    const startup::Run run = startup::ChooseRun(command);

    if (run == startup::Run::Preview) {
        Velmora_R::SetUpPreview(startup::PreviewParent(command));
        return;
    }

    LoadSettings();

    if (!FileExists(tk::AppPath() + L"\\Velmora.dll")) {
        tk::MsgBox(L"Velmora.dll が同じﾌｫﾙﾀﾞに見つかりません！", MB_OK);
        tk::End();
    }

    if (run == startup::Run::Settings) {
        // The settings dialog comes with its own step; until then settings mode ends here.
        tk::End();
    }
    if (run == startup::Run::End) tk::End();

    if (startup::HidesCursor(command)) cursorCount = ShowCursor(FALSE);

    Velmora_S::Instance().Load();
}

}  // namespace Velmora_B
