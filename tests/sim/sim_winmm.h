// Simulated winmm devices for the music tests: an audio-CD drive, an MPEG
// player and a wave-output count, driven by the same command strings as the
// real ones and recording every command in order. Used natively by the unit
// tests and, inside a stand-in winmm.dll, by the tests under Wine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/music/winmm_seam.h"

namespace sim {

// MCI error codes the simulated devices answer with (the platform's values).
constexpr std::uint32_t kUnrecognizedCommand = 261;
constexpr std::uint32_t kInvalidDeviceName = 263;  // device not open
constexpr std::uint32_t kCannotLoadDriver = 266;   // no CD drive
constexpr std::uint32_t kBadInteger = 270;
constexpr std::uint32_t kDeviceNotReady = 276;     // no disc
constexpr std::uint32_t kInternal = 277;           // the MPEG file does not open
constexpr std::uint32_t kOutOfRange = 282;         // no such track

struct CdDrive {
    bool present = true;
    bool disc = true;
    int tracks = 5;
    int current = 1;
    std::string mode = "stopped";
    bool open = false;
};

struct MpegPlayer {
    bool openFails = false;
    bool open = false;
    std::string mode = "stopped";
    std::string path;
};

class SimulatedWinmm final : public music::Winmm {
public:
    CdDrive cd;
    MpegPlayer mpeg;
    unsigned waveDevices = 1;
    std::vector<std::string> log;  // commands and PlaySound calls, in order

    // One line of test control: "cd none", "cd no-disc", "cd tracks N",
    // "cd next-track" (the disc moves on, or stops after its last track),
    // "cd pause", "mpeg open-fails", "mp3 end" (the file has played out),
    // "wave N". Returns false for a line it does not know.
    bool Control(const std::string& line);

    std::uint32_t SendString(const char* command, char* reply, unsigned replyLength) override;
    bool GetErrorString(std::uint32_t code, char* text, unsigned length) override;
    unsigned WaveOutGetNumDevs() override { return waveDevices; }
    void PlaySoundAsync(const char* sound, std::uint32_t flags) override;
    // The simulated system's code page is UTF-8, so Japanese texts can cross.
    std::string ToAnsi(const std::wstring& text) override;
    std::wstring FromAnsi(const std::string& bytes) override;

private:
    std::uint32_t Cd(const std::vector<std::string>& words, std::string& answer);
    std::uint32_t Mpeg(const std::string& command, const std::vector<std::string>& words,
                       std::string& answer);
};

}  // namespace sim
