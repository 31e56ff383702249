#include "host/settings/settings_windows.h"

#include <windows.h>

#include "host/toolkit/ansi.h"
#include "common/handles.h"

namespace settings {
namespace {

// The profile and file functions of Windows; text crosses in the ANSI code page.
class Win32Platform final : public settings::Platform {
public:
    void ReadProfileValue(const char* section, const char* key, const char* fallback, char* buffer,
                          unsigned size, const char* file) override {
        GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
    }
    bool WriteProfileValue(const char* section, const char* key, const char* value,
                           const char* file) override {
        return WritePrivateProfileStringA(section, key, value, file) != FALSE;
    }
    bool OpensForReading(const std::wstring& path) override {
        const bool opened = bool(win::FileHandle(
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        SetLastError(ERROR_SUCCESS);
        return opened;
    }
    bool IsFile(const std::wstring& path) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    void Pause(unsigned milliseconds) override { Sleep(milliseconds); }
    std::string ToAnsi(const std::wstring& text) override { return ansi::FromWide(text); }
    std::optional<std::wstring> SafePath(const std::wstring& path) override { return ansi::SafePath(path); }
    std::wstring FromAnsi(const std::string& bytes) override { return ansi::ToWide(bytes); }
};

}  // namespace

std::unique_ptr<Platform> NewWindowsPlatform() { return std::make_unique<Win32Platform>(); }

}  // namespace settings
