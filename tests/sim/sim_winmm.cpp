#include "tests/sim/sim_winmm.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace sim {
namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// "TT" or "TT:MM:SS:FF" (time format TMSF): the track number, or -1.
int TrackOf(const std::string& position) {
    int track = 0, n = 0;
    for (char c : position) {
        if (c == ':') break;
        if (c < '0' || c > '9') return -1;
        track = track * 10 + (c - '0');
        ++n;
    }
    return n ? track : -1;
}

}  // namespace

bool SimulatedWinmm::Control(const std::string& line) {
    const auto w = Words(line);
    if (w.size() == 2 && w[0] == "cd" && w[1] == "none") cd.present = false;
    else if (w.size() == 2 && w[0] == "cd" && w[1] == "no-disc") cd.disc = false;
    else if (w.size() == 3 && w[0] == "cd" && w[1] == "tracks") cd.tracks = std::stoi(w[2]);
    else if (w.size() == 2 && w[0] == "cd" && w[1] == "next-track") {
        if (cd.current < cd.tracks) ++cd.current;
        else cd.mode = "stopped";
    } else if (w.size() == 2 && w[0] == "cd" && w[1] == "pause") cd.mode = "paused";
    else if (w.size() == 2 && w[0] == "mpeg" && w[1] == "open-fails") mpeg.openFails = true;
    else if (w.size() == 2 && w[0] == "mp3" && w[1] == "end") mpeg.mode = "stopped";
    else if (w.size() == 2 && w[0] == "wave") waveDevices = unsigned(std::stoul(w[1]));
    else return false;
    return true;
}

std::uint32_t SimulatedWinmm::SendString(const char* command, char* reply, unsigned replyLength) {
    const std::string text = command ? command : "";
    log.push_back(text);
    const auto words = Words(Lower(text));
    std::string answer;
    std::uint32_t code = kUnrecognizedCommand;
    if (words.size() >= 2 && words[1] == "cdaudio") {
        code = Cd(words, answer);
    } else if (!words.empty()) {
        code = Mpeg(text, words, answer);
    }
    // As MCI does: a reply only on success, cut to the buffer, always ended by NUL.
    if (code == 0 && reply && replyLength > 0) {
        const std::size_t n = std::min<std::size_t>(answer.size(), replyLength - 1);
        std::memcpy(reply, answer.data(), n);
        reply[n] = 0;
    }
    return code;
}

std::uint32_t SimulatedWinmm::Cd(const std::vector<std::string>& w, std::string& answer) {
    const std::string& verb = w[0];
    if (verb == "open") {
        if (!cd.present) return kCannotLoadDriver;
        cd.open = true;
        return 0;
    }
    if (!cd.open) return kInvalidDeviceName;
    if (verb == "close") {
        cd.open = false;
        return 0;
    }
    if (verb == "set") return 0;  // the time format: TMSF is all we answer in
    if (verb == "stop") {
        cd.mode = "stopped";
        return 0;
    }
    if (!cd.disc) return kDeviceNotReady;
    if (verb == "status" && w.size() == 4 && w[2] == "current" && w[3] == "track") {
        answer = std::to_string(cd.current);
        return 0;
    }
    if (verb == "status" && w.size() == 5 && w[2] == "number") {
        answer = std::to_string(cd.tracks);
        return 0;
    }
    if (verb == "status" && w.size() == 3 && w[2] == "mode") {
        answer = cd.mode;
        return 0;
    }
    if (verb == "status" && w.size() == 5 && w[2] == "position" && w[3] == "track") {
        const int track = TrackOf(w[4]);
        if (track < 1 || track > cd.tracks) return kOutOfRange;
        char text[32];
        std::snprintf(text, sizeof text, "%02d:00:00:00", track);
        answer = text;
        return 0;
    }
    if (verb == "play" && w.size() == 2) {
        cd.mode = "playing";
        return 0;
    }
    if (verb == "play" && w.size() == 4 && w[2] == "from") {
        const int track = TrackOf(w[3]);
        if (track < 0) return kBadInteger;
        if (track < 1 || track > cd.tracks) return kOutOfRange;
        cd.current = track;
        cd.mode = "playing";
        return 0;
    }
    return kUnrecognizedCommand;
}

std::uint32_t SimulatedWinmm::Mpeg(const std::string& command, const std::vector<std::string>& w,
                                   std::string& answer) {
    if (w[0] == "open") {
        // open "PATH" type MPEGVideo Alias MP3Play
        const std::size_t first = command.find('"');
        const std::size_t second = command.find('"', first + 1);
        if (first == std::string::npos || second == std::string::npos) return kUnrecognizedCommand;
        const auto rest = Words(Lower(command.substr(second + 1)));
        if (rest != std::vector<std::string>{"type", "mpegvideo", "alias", "mp3play"}) return kUnrecognizedCommand;
        if (mpeg.openFails) return kInternal;
        mpeg.open = true;
        mpeg.mode = "stopped";
        mpeg.path = command.substr(first + 1, second - first - 1);
        return 0;
    }
    if (w.size() < 2 || w[1] != "mp3play") return kUnrecognizedCommand;
    if (!mpeg.open) return kInvalidDeviceName;
    if (w[0] == "play") {
        mpeg.mode = "playing";
        return 0;
    }
    if (w[0] == "stop") {
        mpeg.mode = "stopped";
        return 0;
    }
    if (w[0] == "close") {
        mpeg.open = false;
        return 0;
    }
    if (w[0] == "status" && w.size() == 3 && w[2] == "mode") {
        answer = mpeg.mode;
        return 0;
    }
    return kUnrecognizedCommand;
}

bool SimulatedWinmm::GetErrorString(std::uint32_t code, char* text, unsigned length) {
    const char* message = nullptr;
    switch (code) {
        case kInvalidDeviceName: message = "The specified device is not open or is not recognized by MCI."; break;
        case kCannotLoadDriver: message = "The specified device driver cannot be loaded."; break;
        case kDeviceNotReady: message = "デバイスの準備ができていません。"; break;  // as a Japanese system says it
        case kOutOfRange: message = "The specified parameter is out of range for the specified command."; break;
        default: return false;
    }
    if (!length) return false;
    std::snprintf(text, length, "%s", message);
    return true;
}

void SimulatedWinmm::PlaySoundAsync(const char* sound, std::uint32_t flags) {
    log.push_back("PlaySound " + std::string(sound ? sound : "NULL") + " " + std::to_string(flags));
}

std::string SimulatedWinmm::ToAnsi(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        const auto u = std::uint32_t(c);
        if (u < 0x80) out += char(u);
        else if (u < 0x800) { out += char(0xC0 | (u >> 6)); out += char(0x80 | (u & 0x3F)); }
        else { out += char(0xE0 | (u >> 12)); out += char(0x80 | ((u >> 6) & 0x3F)); out += char(0x80 | (u & 0x3F)); }
    }
    return out;
}

std::wstring SimulatedWinmm::FromAnsi(const std::string& bytes) {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = std::uint8_t(bytes[i]);
        if (b < 0x80) { out += wchar_t(b); i += 1; }
        else if ((b & 0xE0) == 0xC0 && i + 1 < bytes.size()) {
            out += wchar_t(((b & 0x1F) << 6) | (std::uint8_t(bytes[i + 1]) & 0x3F)); i += 2;
        } else if (i + 2 < bytes.size()) {
            out += wchar_t(((b & 0x0F) << 12) | ((std::uint8_t(bytes[i + 1]) & 0x3F) << 6) |
                           (std::uint8_t(bytes[i + 2]) & 0x3F));
            i += 3;
        } else { out += L'?'; i += 1; }
    }
    return out;
}

}  // namespace sim
