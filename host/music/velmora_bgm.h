// Module Velmora_BGM: background music through text commands to the Media
// Control Interface (audio CD, MP3) and the platform's sound player (WAV).
// All calls come from the host's one user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "host/music/winmm_seam.h"

namespace music {

class Velmora_BGM {
public:
    explicit Velmora_BGM(Winmm& winmm) : winmm_(winmm) {}

    // ---- command channel
    // Sends one command; reply gets the device's reply or the error's text.
    // Returns 0, the MCI error code, or -1 for an empty command (not sent).
    std::int32_t MciSend(const std::wstring& command, std::wstring& reply);
    // The reply, or "Error:" and the code: a caller finds failures by "ERR".
    std::wstring MciStatus(const std::wstring& command);
    // "play DEVICE[ from START][ to END]".
    std::int32_t MciPlay(const std::wstring& device, const std::wstring& start, const std::wstring& end);

    // ---- music CD
    void CdStart();
    // One monitor step; cdMonitorOk tells whether the monitor should go on.
    void CdMonitor(std::int16_t repeatTrack);
    void CdStop();
    bool cdMonitorOk = false;

    // ---- sound file
    void Mp3Start(const std::wstring& path);
    bool Mp3IsPlaying();
    void Mp3KeepPlaying();
    void Mp3Stop();
    void WavStart(const std::wstring& path);
    void WavStop();

    const std::wstring& mciReply() const { return mciReply_; }

private:
    // Commands whose outcome the music does not depend on: no reply buffer, code dropped.
    void SendIgnoringResult(const std::wstring& command);
    std::string Ansi(const std::wstring& text) { return winmm_.ToAnsi(text); }

    Winmm& winmm_;
    char replyBuffer_[512] = {};
    char errorTextBuffer_[256] = {};
    char cdModeBuffer_[256] = {};
    char mp3ModeBuffer_[30] = {};
    std::wstring mciReply_;
};

// Which player a sound file goes to: its last three characters, upper-cased.
enum class FileKind { Wav, Mp3, Other };
FileKind KindOf(const std::wstring& path);

}  // namespace music
