#include "winmm_windows.h"

#include <windows.h>
#include <mmsystem.h>

#include "host/toolkit/ansi.h"

namespace music {
namespace {

class Win32Winmm final : public Winmm {
public:
    std::uint32_t SendString(const char* command, char* reply, unsigned replyLength) override {
        return mciSendStringA(command, reply, replyLength, nullptr);
    }
    bool GetErrorString(std::uint32_t code, char* text, unsigned length) override {
        return mciGetErrorStringA(code, text, length) != FALSE;
    }
    unsigned WaveOutGetNumDevs() override { return waveOutGetNumDevs(); }
    void PlaySoundAsync(const char* sound, std::uint32_t flags) override { PlaySoundA(sound, nullptr, flags); }
    std::string ToAnsi(const std::wstring& text) override { return ansi::FromWide(text); }
    std::wstring FromAnsi(const std::string& bytes) override { return ansi::ToWide(bytes); }
};

}  // namespace

Winmm& WindowsWinmm() {
    static Win32Winmm winmm;
    return winmm;
}

}  // namespace music
