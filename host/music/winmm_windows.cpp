#include "host/music/winmm_windows.h"

#include <windows.h>
#include <mmsystem.h>

#include "common/late_library.h"
#include "common/trace.h"
#include "host/toolkit/ansi.h"

namespace music {
namespace {

// Without the sound library every command fails as a device that cannot be
// loaded would, there is no wave output, and the run goes on in silence.
class Win32Winmm final : public Winmm {
public:
    std::uint32_t SendString(const char* command, char* reply, unsigned replyLength) override {
        const auto sendString = sendString_.Get();
        const std::uint32_t code = sendString ? sendString(command, reply, replyLength, nullptr) : MCIERR_CANNOT_LOAD_DRIVER;
        // The music goes on without the step, as it always has; the trace says why.
        if (code != 0) {
            char text[256] = {};
            GetErrorString(code, text, sizeof text);
            trace::Failure(ansi::ToWide(command), code, ansi::ToWide(text));
        }
        return code;
    }
    bool GetErrorString(std::uint32_t code, char* text, unsigned length) override {
        const auto getErrorString = getErrorString_.Get();
        return getErrorString && getErrorString(code, text, length) != FALSE;
    }
    unsigned WaveOutGetNumDevs() override {
        const auto waveOutGetNumDevs = waveOutGetNumDevs_.Get();
        const unsigned devices = waveOutGetNumDevs ? waveOutGetNumDevs() : 0;
        if (devices == 0) trace::Failure(L"find a wave output device", 0, L"none");
        return devices;
    }
    void PlaySoundAsync(const char* sound, std::uint32_t flags) override {
        const auto playSound = playSound_.Get();
        if (playSound && !playSound(sound, nullptr, flags) && sound)
            trace::Failure(L"play " + ansi::ToWide(sound), 0, L"PlaySound");
    }
    std::string ToAnsi(const std::wstring& text) override { return ansi::FromWide(text); }
    std::wstring FromAnsi(const std::string& bytes) override { return ansi::ToWide(bytes); }

private:
#ifdef VELMORA_SIMULATED_WINMM
    // The music tests' build of the host takes the simulated devices' winmm.dll
    // from its own folder; the shipped host has no way to do so.
    win::LateLibrary winmm_{L"winmm.dll", LOAD_LIBRARY_SEARCH_APPLICATION_DIR};
#else
    win::LateLibrary winmm_{L"winmm.dll"};
#endif
    win::LateFunction<decltype(&mciSendStringA)> sendString_{winmm_, "mciSendStringA"};
    win::LateFunction<decltype(&mciGetErrorStringA)> getErrorString_{winmm_, "mciGetErrorStringA"};
    win::LateFunction<decltype(&waveOutGetNumDevs)> waveOutGetNumDevs_{winmm_, "waveOutGetNumDevs"};
    win::LateFunction<decltype(&PlaySoundA)> playSound_{winmm_, "PlaySoundA"};
};

}  // namespace

std::unique_ptr<Winmm> NewWindowsWinmm() { return std::make_unique<Win32Winmm>(); }

}  // namespace music
