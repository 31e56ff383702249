#include "velmora_b.h"

#include <windows.h>

#include "command_line.h"
#include "host/preview/velmora_r.h"
#include "host/saver/velmora_s.h"
#include "toolkit/toolkit.h"

namespace Velmora_B {

settings::Record Settings;
std::int32_t cursorCount = 0;

namespace {

// The profile and file functions of Windows, behind the settings' seam.
class WindowsPlatform final : public settings::Platform {
public:
    void ReadProfileValue(const char* section, const char* key, const char* fallback, char* buffer,
                          unsigned size, const char* file) override {
        GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
    }
    void WriteProfileValue(const char* section, const char* key, const char* value,
                            const char* file) override {
        WritePrivateProfileStringA(section, key, value, file);
    }
    bool OpensForReading(const std::wstring& path) override {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool opened = file != INVALID_HANDLE_VALUE;
        if (opened) CloseHandle(file);
        SetLastError(ERROR_SUCCESS);
        return opened;
    }
    std::string ToAnsi(const std::wstring& text) override {
        if (text.empty()) return {};
        const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string bytes(std::size_t(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
        return bytes;
    }
    std::wstring FromAnsi(const std::string& bytes) override {
        if (bytes.empty()) return {};
        const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        std::wstring text(std::size_t(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), &text[0], n);
        return text;
    }
};

WindowsPlatform platform;

}  // namespace

std::wstring IniFilePath() { return settings::IniPath(tk::AppPath()); }

void LoadSettings() { settings::LoadSettings(platform, tk::AppPath(), Settings); }

bool FileExists(const std::wstring& path) { return settings::FileExists(platform, path); }

void WriteIniValue(const char* section, const char* key, const std::wstring& value,
                   const std::wstring& file) {
    settings::WriteIniValue(platform, section, key, value, file);
}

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
