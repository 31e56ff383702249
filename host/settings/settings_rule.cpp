#include "host/settings/settings_rule.h"

#include <cmath>
#include <vector>

#include "common/numbers.h"

namespace settings {
namespace {

constexpr unsigned kValueBufferSize = 256;

// Empty reads as 0; anything else must be a whole number text, rounded down,
// that fits 16 bits, or the setting keeps its value.
void LoadInt16(Platform& platform, const std::wstring& file, const char* key, std::int16_t& into) {
    const std::wstring text = ReadIniValue(platform, kSection, key, file);
    if (text.empty()) {
        into = 0;
        return;
    }
    const auto number = numbers::TextAsNumber(text);
    if (!number) return;
    const auto value = numbers::ToInt16(std::floor(*number));
    if (value) into = *value;
}

void ReadRecord(Platform& platform, const std::wstring& file, Record& record) {
    LoadInt16(platform, file, kKeyMusicSource, record.musicSource);
    LoadInt16(platform, file, kKeyRepeatTrack, record.repeatTrack);
    const std::wstring path = ReadIniValue(platform, kSection, kKeySoundFile, file);
    if (path.empty() || !FileExists(platform, path)) {
        record.soundFilePath.clear();
        if (record.musicSource == kSoundFile) record.musicSource = kNoMusic;
    } else {
        record.soundFilePath = path;
    }
}

}  // namespace

std::wstring IniPath(const std::wstring& appFolder) { return appFolder + L"\\Velmora.ini"; }

std::wstring ReadIniValue(Platform& platform, const char* section, const char* key,
                          const std::wstring& file) {
    const auto safeFile = platform.SafePath(file);
    if (!safeFile) return {};
    std::vector<char> buffer(kValueBufferSize, 0);
    platform.ReadProfileValue(section, key, "", buffer.data(), kValueBufferSize,
                              platform.ToAnsi(*safeFile).c_str());
    buffer.back() = 0;
    return platform.FromAnsi(buffer.data());
}

bool WriteIniValue(Platform& platform, const char* section, const char* key,
                   const std::wstring& value, const std::wstring& file) {
    const auto safeFile = platform.SafePath(file);
    if (!safeFile) return false;
    return platform.WriteProfileValue(section, key, platform.ToAnsi(value).c_str(),
                                      platform.ToAnsi(*safeFile).c_str());
}

bool FileExists(Platform& platform, std::wstring path) {
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return platform.OpensForReading(path);
}

std::wstring FolderOf(const std::wstring& path) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == L'\\' || path[i] == L':') end = i + 1;
    std::wstring folder = path.substr(0, end);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

bool CanStorePath(Platform& platform, const std::wstring& path) { return platform.SafePath(path).has_value(); }

bool LoadSettings(Platform& platform, const std::wstring& appFolder, Record& record) {
    const std::wstring file = IniPath(appFolder);
    // The profile functions read a file they cannot open as empty, exactly as
    // a missing one: read only while it opens, and again if it stopped opening meanwhile.
    auto readable = [&] { return !platform.IsFile(file) || platform.OpensForReading(file); };
    bool read = false;
    for (unsigned waited = 0;; waited += kReadRetryMs) {
        if (readable()) {
            Record loaded = record;
            ReadRecord(platform, file, loaded);
            if (readable()) {
                record = loaded;
                read = true;
                break;
            }
        }
        if (waited >= kReadPatienceMs) break;
        platform.Pause(kReadRetryMs);
    }
    record.lastFolder = record.soundFilePath.empty() ? appFolder : FolderOf(record.soundFilePath);
    return read;
}

SaveResult SaveSettings(Platform& platform, const std::wstring& appFolder, const Record& record,
                        const Changes& which) {
    const std::wstring file = IniPath(appFolder);
    auto text = [](std::int16_t v) {
        const std::string s = numbers::SignedText(v);
        return std::wstring(s.begin(), s.end());
    };
    std::optional<std::wstring> soundFile;
    if (which.soundFile) {
        soundFile = platform.SafePath(record.soundFilePath);
        // The source must not be stored without its file; a path not in use
        // stays in the file as it was.
        if (!soundFile && record.musicSource == kSoundFile) return SaveResult::SoundFileNotStorable;
    }
    auto write = [&](bool wanted, const char* key, const std::wstring& value) {
        return !wanted || WriteIniValue(platform, kSection, key, value, file);
    };
    // A settings file that cannot be written must not pass for saved.
    const bool written = write(which.musicSource, kKeyMusicSource, text(record.musicSource)) &&
                         write(which.repeatTrack, kKeyRepeatTrack, text(record.repeatTrack)) &&
                         write(soundFile.has_value(), kKeySoundFile, soundFile.value_or(L""));
    return written ? SaveResult::Saved : SaveResult::FileNotWritten;
}

}  // namespace settings
