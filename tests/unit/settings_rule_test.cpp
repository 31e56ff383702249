#include "host/settings/settings_rule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace {

using settings::Record;

const std::wstring kApp = L"C:\\Program Files\\Velmora";
const std::string kIni = "C:\\Program Files\\Velmora\\Velmora.ini";

// Behaves as the profile functions do on one INI file: a missing key gives the
// fallback, and a value longer than the buffer is cut to size - 1 bytes.
// Its code page maps each byte to the character of the same number.
class FakePlatform final : public settings::Platform {
public:
    std::map<std::string, std::string> values;  // key bytes -> value bytes, section "Section"
    std::set<std::wstring> files;               // paths that open for reading
    std::vector<std::string> writes;
    int writesThatWork = 1000;  // the file cannot be written after these

    void ReadProfileValue(const char* section, const char* key, const char* fallback, char* buffer,
                          unsigned size, const char* file) override {
        EXPECT_STREQ(section, "Section");
        EXPECT_EQ(file, kIni);
        auto it = values.find(key);
        const std::string v = it == values.end() ? fallback : it->second;
        const std::size_t n = std::min<std::size_t>(v.size(), size - 1);
        std::memcpy(buffer, v.data(), n);
        buffer[n] = 0;
    }
    bool WriteProfileValue(const char* section, const char* key, const char* value,
                           const char* file) override {
        if (writesThatWork-- <= 0) return false;
        writes.push_back(std::string(section) + "|" + key + "|" + value + "|" + file);
        return true;
    }
    bool OpensForReading(const std::wstring& path) override {
        if (path != std::wstring(kIni.begin(), kIni.end())) return files.count(path) > 0;
        ++iniOpens;
        if (!iniOpenAnswers.empty()) {
            const bool opens = iniOpenAnswers.front();
            iniOpenAnswers.erase(iniOpenAnswers.begin());
            return opens;
        }
        return !iniLocked;
    }
    // The settings file: there or not, and whether it opens (each answer once, then iniLocked's).
    bool iniIsFile = false;
    std::vector<bool> iniOpenAnswers;
    bool iniLocked = false;
    int iniOpens = 0;
    unsigned paused = 0;
    bool IsFile(const std::wstring& path) override {
        return iniIsFile && path == std::wstring(kIni.begin(), kIni.end());
    }
    void Pause(unsigned milliseconds) override { paused += milliseconds; }
    std::string ToAnsi(const std::wstring& text) override { return std::string(text.begin(), text.end()); }
    // Characters beyond 255 do not fit; paths listed here have a short form.
    std::map<std::wstring, std::wstring> shortForms;
    std::optional<std::wstring> SafePath(const std::wstring& path) override {
        if (shortForms.count(path)) return shortForms[path];
        for (wchar_t c : path)
            if (c > 0xFF) return std::nullopt;
        return path;
    }
    std::wstring FromAnsi(const std::string& bytes) override {
        std::wstring w;
        for (unsigned char c : bytes) w += wchar_t(c);
        return w;
    }
};

TEST(SettingsTest, LoadRepairsWhatItCannotUse) {
    const std::string longPath = "D:\\" + std::string(300, 'a') + ".mp3";
    struct Case {
        const char* name;
        std::map<std::string, std::string> ini;
        Record expected;
    };
    using namespace settings;
    const Case cases[] = {
        {"missing file", {}, {0, 0, L"", kApp}},
        {"empty values", {{kKeyMusicSource, ""}, {kKeyRepeatTrack, ""}, {kKeySoundFile, ""}}, {0, 0, L"", kApp}},
        {"sound file kept", {{kKeyMusicSource, " 2"}, {kKeyRepeatTrack, " 0"}, {kKeySoundFile, "D:\\Music\\song.mp3"}},
         {2, 0, L"D:\\Music\\song.mp3", L"D:\\Music"}},
        {"source 2 without a file", {{kKeyMusicSource, " 2"}, {kKeySoundFile, ""}}, {0, 0, L"", kApp}},
        {"source 2, file deleted", {{kKeyMusicSource, " 2"}, {kKeySoundFile, "D:\\Music\\gone.mp3"}}, {0, 0, L"", kApp}},
        {"source 1, file deleted", {{kKeyMusicSource, " 1"}, {kKeySoundFile, "D:\\Music\\gone.mp3"}}, {1, 0, L"", kApp}},
        {"path of a folder, ending in \\", {{kKeyMusicSource, " 2"}, {kKeySoundFile, "D:\\Music\\"}}, {0, 0, L"", kApp}},
        {"path cut at 255 bytes", {{kKeyMusicSource, " 2"}, {kKeySoundFile, longPath}}, {0, 0, L"", kApp}},
        {"file in a drive's root", {{kKeyMusicSource, "2"}, {kKeySoundFile, "C:\\song.mp3"}}, {2, 0, L"C:\\song.mp3", L"C:"}},
        {"track 3", {{kKeyMusicSource, " 1"}, {kKeyRepeatTrack, " 3"}}, {1, 3, L"", kApp}},
        {"not a number", {{kKeyMusicSource, "abc"}, {kKeyRepeatTrack, "abc"}}, {0, 0, L"", kApp}},
        {"beyond 16 bits", {{kKeyMusicSource, "40000"}, {kKeyRepeatTrack, "-40000"}}, {0, 0, L"", kApp}},
        {"rounded down", {{kKeyMusicSource, "2.9"}, {kKeyRepeatTrack, "3.7"}, {kKeySoundFile, "C:\\song.mp3"}},
         {2, 3, L"C:\\song.mp3", L"C:"}},
        {"negative half", {{kKeyMusicSource, "-0.5"}}, {-1, 0, L"", kApp}},
        {"source out of range stays as read", {{kKeyMusicSource, " 7"}}, {7, 0, L"", kApp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.values = c.ini;
        // The long file exists; what comes back of its path, cut to 255 bytes, does not.
        platform.files = {L"D:\\Music\\song.mp3", L"C:\\song.mp3", std::wstring(longPath.begin(), longPath.end())};
        Record record;
        settings::LoadSettings(platform, kApp, record);
        EXPECT_EQ(record.musicSource, c.expected.musicSource);
        EXPECT_EQ(record.repeatTrack, c.expected.repeatTrack);
        EXPECT_EQ(record.soundFilePath, c.expected.soundFilePath);
        EXPECT_EQ(record.lastFolder, c.expected.lastFolder);
        EXPECT_TRUE(platform.writes.empty()) << "loading never writes";
    }
}

TEST(SettingsTest, ValuesComeBackCutTo255Bytes) {
    FakePlatform platform;
    platform.values[settings::kKeySoundFile] = std::string(300, 'x');
    const std::wstring value = settings::ReadIniValue(platform, settings::kSection, settings::kKeySoundFile,
                                                      settings::IniPath(kApp));
    EXPECT_EQ(value, std::wstring(255, L'x'));
}

TEST(SettingsTest, KeysAreTheCodePage932Bytes) {
    EXPECT_EQ(std::string(settings::kKeyMusicSource), "\x42\x47\x4D\x8B\xE6\x95\xAA");
    EXPECT_EQ(std::string(settings::kKeyRepeatTrack), "\x42\x47\x4D\xD8\xCB\xDF\xB0\xC4");
    EXPECT_EQ(std::string(settings::kKeySoundFile), "\x42\x47\x4D\xCC\xA7\xB2\xD9");

    FakePlatform platform;
    settings::WriteIniValue(platform, settings::kSection, settings::kKeyMusicSource, L" 2",
                            settings::IniPath(kApp));
    ASSERT_EQ(platform.writes.size(), 1u);
    EXPECT_EQ(platform.writes[0], "Section|\x42\x47\x4D\x8B\xE6\x95\xAA| 2|" + kIni);
}

std::string Write(const char* key, const std::string& value, const std::string& file = kIni) {
    return "Section|" + std::string(key) + "|" + value + "|" + file;
}

TEST(SettingsTest, SaveWritesTheThreeKeysInOrderAndReportsAFailure) {
    using namespace settings;
    const Record record{2, -3, L"D:\\Music\\song.mp3", L"D:\\Music"};
    FakePlatform platform;
    EXPECT_EQ(SaveSettings(platform, kApp, record), SaveResult::Saved);
    EXPECT_EQ(platform.writes, (std::vector<std::string>{Write(kKeyMusicSource, " 2"), Write(kKeyRepeatTrack, "-3"),
                                                         Write(kKeySoundFile, "D:\\Music\\song.mp3")}));

    FakePlatform unwritable;
    unwritable.writesThatWork = 1;
    EXPECT_EQ(SaveSettings(unwritable, kApp, record), SaveResult::FileNotWritten);
    EXPECT_EQ(unwritable.writes.size(), 1u) << "nothing more is tried after a failed write";
}

TEST(SettingsTest, SaveWritesOnlyTheKeysAsked) {
    using namespace settings;
    const Record record{1, 4, L"D:\\Music\\song.mp3", L"D:\\Music"};
    const struct {
        Changes which;
        std::vector<std::string> writes;
    } cases[] = {
        {{false, false, false}, {}},
        {{true, false, false}, {Write(kKeyMusicSource, " 1")}},
        {{false, true, false}, {Write(kKeyRepeatTrack, " 4")}},
        {{false, false, true}, {Write(kKeySoundFile, "D:\\Music\\song.mp3")}},
        {{true, true, false}, {Write(kKeyMusicSource, " 1"), Write(kKeyRepeatTrack, " 4")}},
    };
    for (const auto& c : cases) {
        FakePlatform platform;
        EXPECT_EQ(SaveSettings(platform, kApp, record, c.which), SaveResult::Saved);
        EXPECT_EQ(platform.writes, c.writes);
    }
}

TEST(SettingsTest, PathsOutsideTheCodePageGoByTheirShortForm) {
    using namespace settings;
    const std::wstring cyrillicApp = L"C:\\Users\\\x0418\x0432\x0430\x043D\\Velmora";
    const std::wstring cyrillicSong = L"D:\\\x041C\x0443\x0437\x044B\x043A\x0430\\song.mp3";
    FakePlatform platform;
    platform.shortForms[IniPath(cyrillicApp)] = L"C:\\Users\\____~1\\Velmora\\Velmora.ini";
    platform.shortForms[cyrillicSong] = L"D:\\____~2\\song.mp3";
    EXPECT_TRUE(CanStorePath(platform, cyrillicSong));
    EXPECT_EQ(SaveSettings(platform, cyrillicApp, {2, 0, cyrillicSong, L""}), SaveResult::Saved);
    ASSERT_EQ(platform.writes.size(), 3u);
    EXPECT_EQ(platform.writes[2], Write(kKeySoundFile, "D:\\____~2\\song.mp3", "C:\\Users\\____~1\\Velmora\\Velmora.ini"));

    // A settings file without a short form is not written in another place, and the save says so.
    FakePlatform noShortForm;
    EXPECT_EQ(SaveSettings(noShortForm, cyrillicApp, {0, 0, L"", L""}), SaveResult::FileNotWritten);
    EXPECT_TRUE(noShortForm.writes.empty());
    noShortForm.values[kKeyMusicSource] = " 1";
    EXPECT_EQ(ReadIniValue(noShortForm, kSection, kKeyMusicSource, IniPath(cyrillicApp)), L"");
}

TEST(SettingsTest, ASoundFileWhosePathCannotBeStoredBlocksOnlyItsOwnSave) {
    using namespace settings;
    const std::wstring cyrillicSong = L"D:\\\x041C\x0443\x0437\x044B\x043A\x0430\\song.mp3";
    const struct {
        std::int16_t source;
        SaveResult result;
        std::vector<std::string> writes;
    } cases[] = {
        // The path is not in use: source and track are stored, the stored path stays as it was.
        {0, SaveResult::Saved, {Write(kKeyMusicSource, " 0"), Write(kKeyRepeatTrack, " 3")}},
        {1, SaveResult::Saved, {Write(kKeyMusicSource, " 1"), Write(kKeyRepeatTrack, " 3")}},
        // The sound file is the source: nothing is stored rather than a source without its file.
        {2, SaveResult::SoundFileNotStorable, {}},
    };
    for (const auto& c : cases) {
        FakePlatform noShortForm;
        EXPECT_FALSE(CanStorePath(noShortForm, cyrillicSong));
        EXPECT_EQ(SaveSettings(noShortForm, kApp, {c.source, 3, cyrillicSong, L""}), c.result) << c.source;
        EXPECT_EQ(noShortForm.writes, c.writes) << c.source;
    }
}

TEST(SettingsTest, AFileThatIsThereButDoesNotOpenIsWaitedForThenGivenUp) {
    using namespace settings;
    const std::map<std::string, std::string> stored = {
        {kKeyMusicSource, " 1"}, {kKeyRepeatTrack, " 7"}, {kKeySoundFile, "D:\\Music\\song.mp3"}};
    const Record storedRecord{1, 7, L"D:\\Music\\song.mp3", L"D:\\Music"};
    const Record defaults{0, 0, L"", kApp};
    const struct {
        const char* name;
        bool isFile;
        std::vector<bool> opens;  // the file's answers, in turn; then locked or not
        bool lockedAfter;
        bool read;
        unsigned paused;
        Record expected;
    } cases[] = {
        {"no file", false, {}, true, true, 0, defaults},
        {"opens at once", true, {}, false, true, 0, storedRecord},
        {"held for a moment", true, {false, false, false}, false, true, 3 * kReadRetryMs, storedRecord},
        {"taken during the read: read again", true, {true, false}, false, true, kReadRetryMs, storedRecord},
        {"held for good", true, {}, true, false, kReadPatienceMs, defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        if (c.isFile) platform.values = stored;
        platform.files = {L"D:\\Music\\song.mp3"};
        platform.iniIsFile = c.isFile;
        platform.iniOpenAnswers = c.opens;
        platform.iniLocked = c.lockedAfter;
        Record record;
        EXPECT_EQ(LoadSettings(platform, kApp, record), c.read);
        EXPECT_EQ(platform.paused, c.paused);
        EXPECT_EQ(record.musicSource, c.expected.musicSource);
        EXPECT_EQ(record.repeatTrack, c.expected.repeatTrack);
        EXPECT_EQ(record.soundFilePath, c.expected.soundFilePath);
        EXPECT_EQ(record.lastFolder, c.expected.lastFolder);
    }
}

TEST(SettingsTest, FolderOf) {
    const struct { const wchar_t* path; const wchar_t* folder; } cases[] = {
        {L"D:\\Music\\song.mp3", L"D:\\Music"}, {L"C:\\song.mp3", L"C:"},
        {L"C:song.mp3", L"C:"},                 {L"song.mp3", L""},
        {L"\\\\server\\share\\a.wav", L"\\\\server\\share"},
        {L"D:\\\x30bd\\a.mp3", L"D:\\\x30bd"},  // a kana whose code-page-932 trail byte is "\"
    };
    for (const auto& c : cases) EXPECT_EQ(settings::FolderOf(c.path), c.folder);
}

}  // namespace
