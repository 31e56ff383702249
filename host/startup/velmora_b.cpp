#include "velmora_b.h"

#include <windows.h>

#include "command_line.h"
#include "settings_windows.h"
#include "host/button/command.h"
#include "host/preview/velmora_r.h"
#include "host/saver/velmora_s.h"
#include "host/settings_dialog/velmora_p.h"
#include "host/toolkit/toolkit.h"

namespace Velmora_B {

settings::Record Settings;
bool settingsUnread = false;
std::int32_t cursorCount = 0;
std::int16_t anchorX = 0, anchorY = 0;

namespace {
settings::Platform& platform = settings::WindowsPlatform();

// Named mutexes of the user's session. Unlike a window title they exist from
// a program's first step, so two programs started at the same moment cannot
// both pass the test before either has a window. The one that makes a mutex
// holds it until it ends.
constexpr wchar_t kSettingsMutex[] = L"Local\\Velmora.Settings";
constexpr wchar_t kSaverMutex[] = L"Local\\Velmora.Saver";

class HeldMutex {
public:
    // False when another program made it first.
    bool Take(const wchar_t* name) {
        handle_.Reset(CreateMutexW(nullptr, FALSE, name));
        if (handle_ && GetLastError() != ERROR_ALREADY_EXISTS) return true;
        handle_.Reset();
        return false;
    }

private:
    win::KernelHandle handle_;
};

HeldMutex settingsMutex, saverMutex;

// True while another program holds the mutex (one we may not open counts as held).
bool HeldByAnother(const wchar_t* name) {
    const win::KernelHandle existing(OpenMutexW(SYNCHRONIZE, FALSE, name));
    return existing || GetLastError() == ERROR_ACCESS_DENIED;
}
}  // namespace

void LoadSettings() { settingsUnread = !settings::LoadSettings(platform, tk::AppPath(), Settings); }

bool FileExists(const std::wstring& path) { return settings::FileExists(platform, path); }

std::wstring SettingsFile() { return settings::IniPath(tk::AppPath()); }

settings::SaveResult SaveSettings(const settings::Changes& which) {
    return settings::SaveSettings(platform, tk::AppPath(), Settings, which);
}

bool CanStorePath(const std::wstring& path) { return settings::CanStorePath(platform, path); }

void InitializeButtons(tk::Form& form) {
    for (tk::Windowed* control : form.Controls())
        if (auto* cmd = dynamic_cast<button::Command*>(control)) cmd->Initialize();
}

void TakeAnchor() {
    POINT at;
    if (!GetCursorPos(&at)) {
        anchorX = anchorY = 0;
        return;
    }
    // A position beyond 16 bits leaves the anchor where it was.
    if (at.x >= -32768 && at.x <= 32767 && at.y >= -32768 && at.y <= 32767) {
        anchorX = std::int16_t(at.x);
        anchorY = std::int16_t(at.y);
    }
}

namespace {
// The caption rectangle flies between the anchor point and the window.
void Animate(HWND window, bool opening) {
    const RECT anchor = {anchorX, anchorY, anchorX, anchorY};
    RECT frame = {0, 0, 0, 0};
    GetWindowRect(window, &frame);
    DrawAnimatedRects(window, IDANI_CAPTION, opening ? &anchor : &frame, opening ? &frame : &anchor);
}
}  // namespace

void AnimateOpen(HWND window) { Animate(window, true); }
void AnimateClose(HWND window) { Animate(window, false); }

void StartUp() {
    // While a settings dialog of ours is open, no other instance runs, whatever its mode.
    const bool mainOpen = FindWindowW(nullptr, L"Velmora_Main") != nullptr;
    const bool dialogOpen = FindWindowW(nullptr, L"<Velmora>") != nullptr;
    if (mainOpen || dialogOpen) tk::End();

    const std::wstring command = tk::CommandLine();
    const startup::Run run = startup::ChooseRun(command);
    // A dialog that is still opening has no title yet; and one saver run at a time.
    const bool settingsRun = run == startup::Run::Settings;
    if (settingsRun ? !settingsMutex.Take(kSettingsMutex) : HeldByAnother(kSettingsMutex)) tk::End();
    if (run == startup::Run::Saver && !saverMutex.Take(kSaverMutex)) tk::End();

    if (run == startup::Run::Preview) {
        Velmora_R::SetUpPreview(startup::PreviewParent(command));
        return;
    }

    LoadSettings();

    if (!FileExists(tk::AppPath() + L"\\Velmora.dll")) {
        tk::MsgBox(L"Velmora.dll が同じﾌｫﾙﾀﾞに見つかりません！", MB_OK);
        tk::End();
    }

    if (settingsRun) {
        // The dialog would show defaults as if they were stored: say so before it opens.
        if (settingsUnread)
            tk::MsgBox(L"設定ﾌｧｲﾙを読み込めませんでした。ほかのﾌﾟﾛｸﾞﾗﾑが使用中の可能性があります。\n" +
                           SettingsFile() + L"\n\n保存するときは、ここで変更した設定だけを書き込みます。",
                       MB_OK | MB_ICONEXCLAMATION);
        Velmora_P::Instance().Show(true);
        tk::End();
    }
    if (run == startup::Run::End) tk::End();

    if (startup::HidesCursor(command)) cursorCount = ShowCursor(FALSE);

    Velmora_S::Instance().Load();
}

}  // namespace Velmora_B
