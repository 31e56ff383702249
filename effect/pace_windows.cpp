#include "effect/pace_windows.h"

#include <mmsystem.h>

#include <cstring>
#include <vector>

#include "common/trace.h"
#include "effect/effect_hooks.h"

namespace effect {

namespace {

// Windows 10 1803 and later; older systems refuse the flag and get a plain timer.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

std::optional<RefreshRate> RateOf(UINT32 numerator, UINT32 denominator) {
    return RefreshRate{numerator, denominator};
}

std::optional<RefreshRate> PathRateOf(const DISPLAYCONFIG_RATIONAL& told) {
    RefreshRate rate{told.Numerator, told.Denominator};
    hooks::ReportPathRate(rate);
    return rate;
}

// The active display path whose source lies at the desktop's origin: the primary's.
std::optional<RefreshRate> DisplayPathRate() {
    for (int attempt = 0; attempt < 3; ++attempt) {  // the paths may change between the two calls
        UINT32 pathCount = 0, modeCount = 0;
        if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<DISPLAYCONFIG_PATH_INFO> paths(pathCount);
        std::vector<DISPLAYCONFIG_MODE_INFO> modes(modeCount);
        const LONG result =
            QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount, modes.data(), nullptr);
        if (result == ERROR_INSUFFICIENT_BUFFER) continue;
        if (result != ERROR_SUCCESS) return std::nullopt;
        for (UINT32 i = 0; i < pathCount; ++i) {
            const UINT32 source = paths[i].sourceInfo.modeInfoIdx;
            if (source >= modeCount || modes[source].infoType != DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE) continue;
            const POINTL& at = modes[source].sourceMode.position;
            if (at.x == 0 && at.y == 0) return PathRateOf(paths[i].targetInfo.refreshRate);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

int ModeWholeHz() {
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return int(mode.dmDisplayFrequency);
}

}  // namespace

void SwapControl::Load() {
    using ExtensionsString = const char*(WINAPI*)(HDC);
    const char* extensions = nullptr;
    if (auto arb = reinterpret_cast<ExtensionsString>(
            reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB"))))
        extensions = arb(wglGetCurrentDC());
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
    if (!hooks::RefuseHighResolutionTimer())
        timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
    if (timer_) return;
    timer_.Reset(
        trace::LogIfNull(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS), L"make the frame timer"));
    const auto begin = winmm_.Find<decltype(&timeBeginPeriod)>("timeBeginPeriod");
    finerClock_ = begin && begin(1) == TIMERR_NOERROR;
    hooks::FinerClockTaken(finerClock_);
}

FrameWait::~FrameWait() {
    if (!finerClock_) return;
    if (const auto end = winmm_.Find<decltype(&timeEndPeriod)>("timeEndPeriod")) end(1);
}

void FrameWait::ForMessagesOr(std::int64_t counts, std::int64_t frequency) const {
    LARGE_INTEGER due;
    // Relative, in 100 ns units; at least one, since 0 would not wait at all.
    const double units = double(counts) * 1e7 / double(frequency > 0 ? frequency : 1);
    due.QuadPart = -(units >= 1 ? LONGLONG(units) : 1);
    if (timer_ && SetWaitableTimer(timer_.Get(), &due, 0, nullptr, nullptr, FALSE)) {
        const HANDLE timer = timer_.Get();
        MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    // No timer: the same wait to the millisecond, rounded up so as not to spin.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(units / 1e4) + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

Pace::Pace(std::int64_t frequency) : frequency_(frequency), rule_(frequency) {
    if (hooks::DrawUnpaced()) rule_.DrawUnpaced();
}

void Pace::Follow() {
    RefreshSources sources;
    sources.displayPath = DisplayPathRate();
    sources.composition = CompositionRate();
    sources.wholeHz = ModeWholeHz();
    hooks::ReportRefresh(sources);
    if (rule_.Follow(sources)) hooks::RefreshFollowed(rule_.Period().refresh);
}

// The compositor's refresh, where it runs (dwmapi is loaded on first use, from the system folder).
std::optional<RefreshRate> Pace::CompositionRate() {
    const auto timing = compositionTiming_.Get();
    if (!timing) return std::nullopt;
    DWM_TIMING_INFO info = {};
    info.cbSize = sizeof info;
    if (FAILED(timing(nullptr, &info))) return std::nullopt;
    return RateOf(info.rateRefresh.uiNumerator, info.rateRefresh.uiDenominator);
}

void Pace::KeepInterval(Surface& surface) const {
    const int interval = rule_.IntervalFor(surface.Paced());
    if (surface.Interval() == interval) return;
    swapControl_.Set(interval);
    surface.IntervalSet(interval);
    hooks::IntervalSet(surface.Window(), interval);
}

void Pace::Swapped(std::int64_t now) {
    const bool trying = rule_.Trying();
    const bool changed = rule_.Swapped(now);
    if (changed || trying != rule_.Trying()) hooks::BeatChosen(rule_.CurrentBeat() == Beat::kBlank);
}

}  // namespace effect
