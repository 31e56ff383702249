/*
 * Reads the primary monitor's refresh rate, sets the swap interval through an optional driver
 * function, and sleeps until a frame is due or a message arrives. SwapControl::Load has to run
 * before Set has an effect, because Set calls the pointer Load stores. FrameWait makes its timer
 * once and sets it again for each wait, falling back to a timeout in milliseconds when no timer
 * can be set.
 */
#include "display_pacing.h"

#include <cstring>

#include "../common/trace.h"

namespace effect {

namespace {

// Windows 10 1803 and later; older systems refuse the flag and get a plain timer.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

// Matches whole space-separated names, so WGL_EXT_swap_control is not found inside
// WGL_EXT_swap_control_tear; a null list holds nothing.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

}  // namespace

int PrimaryRefreshHz() {
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return int(mode.dmDisplayFrequency);
}

void SwapControl::Load() {
    using ExtensionsString = const char*(WINAPI*)(HDC);
    const char* extensions = nullptr;
    if (auto arb = reinterpret_cast<ExtensionsString>(
            reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB"))))
        extensions = arb(wglGetCurrentDC());
    // The EXT query is tried when the ARB list is missing or lacks the name.
    if (!HasExtension(extensions, "WGL_EXT_swap_control")) {
        using ExtensionsStringExt = const char*(WINAPI*)();
        if (auto ext = reinterpret_cast<ExtensionsStringExt>(
                reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringEXT"))))
            extensions = ext();
    }
    if (!HasExtension(extensions, "WGL_EXT_swap_control")) return;
    setInterval_ = reinterpret_cast<SwapInterval>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
}

void SwapControl::Set(int interval) const {
    if (setInterval_) setInterval_(interval);
}

FrameWait::FrameWait() {
    timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
    if (!timer_)
        timer_.Reset(trace::LogIfNull(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS),
                                      L"make the frame timer"));
}

void FrameWait::ForMessagesOr(std::int64_t counts, std::int64_t frequency) const {
    LARGE_INTEGER due;
    // Relative, in 100 ns units; at least one, since 0 would not wait at all.
    const double units = double(counts) * 1e7 / double(frequency > 0 ? frequency : 1);
    // Negative values are relative to SetWaitableTimer: 48,000 counts at 3,000,000 a second give
    // -160,000, which is 16 ms.
    due.QuadPart = -(units >= 1 ? LONGLONG(units) : 1);
    if (timer_ && SetWaitableTimer(timer_.Get(), &due, 0, nullptr, nullptr, FALSE)) {
        const HANDLE timer = timer_.Get();
        // MWMO_INPUTAVAILABLE also wakes for input already seen but still queued, which the wait
        // would otherwise sleep through.
        MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    // No timer: the same wait to the millisecond, rounded up so as not to spin.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(units / 1e4) + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace effect
