// The one narrow seam between the music module and winmm. On Windows each
// call is a direct call of the function it is named after; the tests put a
// simulated CD drive, MPEG player and wave output in its place.
#pragma once

#include <cstdint>
#include <string>

namespace music {

class Winmm {
public:
    virtual ~Winmm() = default;
    // mciSendStringA with no callback window: the error code, 0 on success.
    virtual std::uint32_t SendString(const char* command, char* reply, unsigned replyLength) = 0;
    // mciGetErrorStringA: false when there is no text for the code.
    virtual bool GetErrorString(std::uint32_t code, char* text, unsigned length) = 0;
    virtual unsigned WaveOutGetNumDevs() = 0;
    // PlaySoundA with no module handle; sound may be null (stop).
    virtual void PlaySoundAsync(const char* sound, std::uint32_t flags) = 0;
    // Text crosses in the system's ANSI code page.
    virtual std::string ToAnsi(const std::wstring& text) = 0;
    virtual std::wstring FromAnsi(const std::string& bytes) = 0;
};

}  // namespace music
