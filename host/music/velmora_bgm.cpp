#include "host/music/velmora_bgm.h"

#include <cstring>

#include "common/numbers.h"

namespace music {
namespace {

constexpr std::uint32_t kSndAsyncLoop = 0x0001 | 0x0008;  // SND_ASYNC | SND_LOOP

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
    return text;
}

bool Failed(const std::wstring& statusResult) { return Upper(statusResult).find(L"ERR") != std::wstring::npos; }

// The text of a fixed-size buffer up to its first NUL, never past its end.
std::string BufferText(const char* buffer, std::size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

FileKind KindOf(const std::wstring& path) {
    const std::wstring ending = Upper(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (ending == L"WAV") return FileKind::Wav;
    if (ending == L"MP3") return FileKind::Mp3;
    return FileKind::Other;
}

std::int32_t Velmora_BGM::MciSend(const std::wstring& command, std::wstring& reply) {
    if (command.empty()) {
        reply = L"コマンド文字列が指定されていません";
        return -1;
    }
    const std::uint32_t code =
        winmm_.SendString(Ansi(command).c_str(), replyBuffer_, sizeof replyBuffer_);
    if (code != 0) {
        if (winmm_.GetErrorString(code, errorTextBuffer_, sizeof errorTextBuffer_))
            reply = winmm_.FromAnsi(BufferText(errorTextBuffer_, sizeof errorTextBuffer_));
        else
            reply = L"Error (文字列が取れません)";
        return std::int32_t(code);
    }
    reply = winmm_.FromAnsi(BufferText(replyBuffer_, sizeof replyBuffer_));
    return 0;
}

std::wstring Velmora_BGM::MciStatus(const std::wstring& command) {
    const std::int32_t code = MciSend(command, mciReply_);
    if (code != 0) return L"Error:" + std::to_wstring(code);
    return mciReply_;
}

std::int32_t Velmora_BGM::MciPlay(const std::wstring& device, const std::wstring& start,
                                   const std::wstring& end) {
    std::wstring command = L"play " + device;
    if (!start.empty()) command += L" from " + start;
    if (!end.empty()) command += L" to " + end;
    return MciSend(command, mciReply_);
}

void Velmora_BGM::SendIgnoringResult(const std::wstring& command) {
    winmm_.SendString(Ansi(command).c_str(), nullptr, 0);
}

void Velmora_BGM::CdStart() {
    SendIgnoringResult(L"open cdaudio");
    SendIgnoringResult(L"set cdaudio time format tmsf");
}

void Velmora_BGM::CdMonitor(std::int16_t repeatTrack) {
    cdMonitorOk = true;
    const std::wstring current = MciStatus(L"status cdaudio current track");
    if (Failed(current)) {
        cdMonitorOk = false;
        return;
    }
    if (Failed(MciStatus(L"status cdaudio number of tracks"))) {
        cdMonitorOk = false;
        return;
    }
    winmm_.SendString("status cdaudio mode", cdModeBuffer_, 255);
    const bool stopped = BufferText(cdModeBuffer_, 7) == "stopped";

    if (repeatTrack != 0) {
        // A current track that is no number cannot be compared: the step fails.
        const auto track = numbers::TextAsNumber(current);
        if (!track) {
            cdMonitorOk = false;
            return;
        }
        if (stopped || *track != repeatTrack) {
            const std::wstring position =
                MciStatus(L"status cdaudio position track " + std::to_wstring(repeatTrack));
            MciPlay(L"cdaudio", position, L"");
        }
    } else if (stopped) {
        MciPlay(L"cdaudio", L"", L"");
    }
}

void Velmora_BGM::CdStop() {
    SendIgnoringResult(L"stop cdaudio");
    SendIgnoringResult(L"close cdaudio");
}

void Velmora_BGM::Mp3Start(const std::wstring& path) {
    // No Windows file name holds a double quote; one here would end the quoted
    // name and turn the rest of the path into options of the open command.
    if (path.find(L'"') != std::wstring::npos) return;
    const std::wstring open = L"open \"" + path + L"\" type MPEGVideo Alias MP3Play";
    if (winmm_.SendString(Ansi(open).c_str(), nullptr, 0) == 0) SendIgnoringResult(L"play MP3Play");
}

bool Velmora_BGM::Mp3IsPlaying() {
    winmm_.SendString("status MP3Play mode", mp3ModeBuffer_, sizeof mp3ModeBuffer_);
    return BufferText(mp3ModeBuffer_, 7) == "playing";
}

void Velmora_BGM::Mp3KeepPlaying() {
    if (Mp3IsPlaying()) return;
    SendIgnoringResult(L"stop MP3Play");
    SendIgnoringResult(L"play MP3Play from 0");
}

void Velmora_BGM::Mp3Stop() {
    SendIgnoringResult(L"stop MP3Play");
    SendIgnoringResult(L"close MP3Play");
}

void Velmora_BGM::WavStart(const std::wstring& path) {
    if (winmm_.WaveOutGetNumDevs() == 0) return;
    winmm_.PlaySoundAsync(Ansi(path).c_str(), kSndAsyncLoop);
}

void Velmora_BGM::WavStop() { winmm_.PlaySoundAsync(nullptr, 0); }

}  // namespace music
