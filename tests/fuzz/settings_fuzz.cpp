// libFuzzer target: loading the settings survives any file contents. The
// input is the file's three values, separated by NUL bytes, through simulated
// profile functions that cut values as the real ones do; the first byte says
// which paths open.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "host/settings/settings_rule.h"

namespace {

class FuzzPlatform final : public settings::Platform {
public:
    std::map<std::string, std::string> values;
    bool filesOpen = false;

    void ReadProfileValue(const char*, const char* key, const char* fallback, char* buffer,
                          unsigned size, const char*) override {
        const auto it = values.find(key);
        const std::string v = it == values.end() ? fallback : it->second;
        const std::size_t n = std::min<std::size_t>(std::strlen(v.c_str()), size - 1);
        std::memcpy(buffer, v.data(), n);
        buffer[n] = 0;
    }
    bool WriteProfileValue(const char*, const char*, const char*, const char*) override { return true; }
    bool OpensForReading(const std::wstring& path) override { return filesOpen && !path.empty(); }
    bool IsFile(const std::wstring&) override { return false; }  // so the load reads at once, never waits
    void Pause(unsigned) override {}
    std::string ToAnsi(const std::wstring& text) override {
        std::string bytes;
        for (wchar_t c : text) bytes += c < 0x100 ? char(c) : '?';
        return bytes;
    }
    std::optional<std::wstring> SafePath(const std::wstring& path) override { return path; }
    std::wstring FromAnsi(const std::string& bytes) override {
        std::wstring text;
        for (unsigned char c : bytes) text += wchar_t(c);
        return text;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzPlatform platform;
    platform.filesOpen = data[0] & 1;
    const char* keys[] = {settings::kKeyMusicSource, settings::kKeyRepeatTrack, settings::kKeySoundFile};
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const char* key : keys) {
        const std::size_t end = rest.find('\0');
        platform.values[key] = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    }
    settings::Record record;
    settings::LoadSettings(platform, L"C:\\Velmora", record);
    // A sound file is the source only when its path was there and opened.
    if (record.musicSource == settings::kSoundFile && (record.soundFilePath.empty() || !platform.filesOpen))
        __builtin_trap();
    if (record.soundFilePath.empty() && record.lastFolder != L"C:\\Velmora") __builtin_trap();
    if (settings::SaveSettings(platform, L"C:\\Velmora", record) != settings::SaveResult::Saved) __builtin_trap();
    return 0;
}
