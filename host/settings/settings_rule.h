// The music settings and the INI file "Velmora.ini" beside the host.
//
// The file is read and written only through the ANSI profile functions, and
// its key names are fixed byte strings (code page 932), the same on every
// Windows, so a file written anywhere reads the same everywhere. Values and
// paths are held as wide text and converted to and from the system's ANSI code
// page at those calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace settings {

constexpr char kSection[] = "Section";
constexpr char kKeyMusicSource[] = "BGM\x8B\xE6\x95\xAA";        // BGM区分
constexpr char kKeyRepeatTrack[] = "BGM\xD8\xCB\xDF\xB0\xC4";    // BGMﾘﾋﾟｰﾄ
constexpr char kKeySoundFile[] = "BGM\xCC\xA7\xB2\xD9";          // BGMﾌｧｲﾙ
constexpr char kFileName[] = "Velmora.ini";

enum MusicSource : std::int16_t { kNoMusic = 0, kMusicCd = 1, kSoundFile = 2 };

struct Record {
    std::int16_t musicSource = 0;
    std::int16_t repeatTrack = 0;
    std::wstring soundFilePath;  // empty when there is none
    std::wstring lastFolder;     // derived: the file chooser's start folder
};

// What the settings need of the platform; the Windows side calls the real
// functions, the tests a stand-in.
class Platform {
public:
    virtual ~Platform() = default;
    // GetPrivateProfileStringA: copies at most size - 1 bytes and a 0.
    virtual void ReadProfileValue(const char* section, const char* key, const char* fallback,
                                  char* buffer, unsigned size, const char* file) = 0;
    // WritePrivateProfileStringA: false when the file could not be written.
    virtual bool WriteProfileValue(const char* section, const char* key, const char* value,
                                   const char* file) = 0;
    // True when the file opens for reading (nothing created, no error left).
    virtual bool OpensForReading(const std::wstring& path) = 0;
    // True when a file (not a folder) is there, whether or not it can be opened.
    virtual bool IsFile(const std::wstring& path) = 0;
    virtual void Pause(unsigned milliseconds) = 0;
    // The system's ANSI code page, both ways.
    virtual std::string ToAnsi(const std::wstring& text) = 0;
    // A path the code page carries without loss (its short form if need be), or nothing.
    virtual std::optional<std::wstring> SafePath(const std::wstring& path) = 0;
    virtual std::wstring FromAnsi(const std::string& bytes) = 0;
};

// Section and key are passed as the bytes given; value and file go through the
// ANSI code page, the file by a path that the code page carries. A file that
// cannot be named so reads as missing and is not written.
std::wstring ReadIniValue(Platform& platform, const char* section, const char* key,
                          const std::wstring& file);
bool WriteIniValue(Platform& platform, const char* section, const char* key,
                   const std::wstring& value, const std::wstring& file);
bool FileExists(Platform& platform, std::wstring path);
std::wstring FolderOf(const std::wstring& path);
std::wstring IniPath(const std::wstring& appFolder);

// True when the path can be stored in the file and read back as the same file.
bool CanStorePath(Platform& platform, const std::wstring& path);

// How long a settings file that is there but does not open (another program
// holds it for itself: a backup, a virus scanner, as a rule for a moment) is
// tried again before the load gives up.
constexpr unsigned kReadPatienceMs = 2000;
constexpr unsigned kReadRetryMs = 100;

// Fills the record from the file beside the host, with its repairs: a number
// that does not read leaves its setting 0, a sound file that does not open is
// dropped (and music source 2 falls back to 0). False when the file is there
// but could not be read: the record then keeps the values it had.
bool LoadSettings(Platform& platform, const std::wstring& appFolder, Record& record);

// The keys a save writes: all three, unless the file could not be read when
// the settings were loaded; then only what the user changed, so that values
// nobody chose never replace what the file holds.
struct Changes {
    bool musicSource = true, repeatTrack = true, soundFile = true;
};

enum class SaveResult {
    Saved,
    FileNotWritten,        // the settings file could not be written
    SoundFileNotStorable,  // the sound file is the source, and its path cannot be stored
};

// Writes the record as the dialog saves it: the keys in their order, numbers
// as signed text (" 2", "-1"), the path unchanged, also when empty. A path
// that cannot be stored is left as the file has it while another source is
// chosen; with the sound file chosen nothing is written. FileNotWritten as
// soon as a write fails (the keys after it are not tried).
SaveResult SaveSettings(Platform& platform, const std::wstring& appFolder, const Record& record,
                        const Changes& which = {});

}  // namespace settings
