// What the benchmark build of the renderer does at the hook points the
// renderer offers (effect/effect_hooks.h, filled in by bench_effect.cpp).
// It reports (bench::Say) when WinMain began and the
// steps on the way (reading the snapshot, building the texture); at the first
// frame, its time, when the process was created, the window's size and pixel
// format, the monitors and, when the host started it, when the host was created;
// then frames per second over a few seconds, its own peak memory and the host's,
// and it closes its window.
// With VELMORA_BENCH_FPS_LOG naming a file it runs on instead, as the real
// renderer does, and adds the frames per second of every 10 seconds to it.
// Either way it keeps the count of frames shown, and the animation's seconds
// at the last of them, in the shared memory named kFrameCountName, for other
// programs to read while it runs, and says when its first frame after a rest
// came ("frame_after_rest").
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/contract_names.h"
#include "common/handles.h"
#include "bench/simulated_blank.h"
#include "bench/timing.h"

namespace bench {

// VELMORA_BENCH_SAME_LAYERS=1 gives every monitor the primary's layers, so
// that two monitors fill exactly twice what one does: the cost of drawing
// them, apart from what their own layers happen to fill.
inline bool SameLayers() { return GetEnvironmentVariableA(contract::bench_variable::kSameLayers, nullptr, 0) > 0; }

// VELMORA_BENCH_UNPACED=1 draws as fast as frames come, as the renderer did
// before it kept to the display's refresh: its raw speed.
inline bool Unpaced() { return GetEnvironmentVariableA(contract::bench_variable::kUnpaced, nullptr, 0) > 0; }

// VELMORA_BENCH_REPORTED_HZ=59 makes the system report that whole number of
// hertz alone, as the mode's frequency, the exact sources saying nothing.
inline int ReportedHz() {
    char text[16];
    const DWORD length = GetEnvironmentVariableA(contract::bench_variable::kReportedHz, text, sizeof text);
    return length > 0 && length < sizeof text ? std::atoi(text) : 0;
}

// A refresh rate "NUMERATOR/DENOMINATOR" (60000/1001) from the environment
// variable `name`; false when it holds none.
inline bool RateFromEnvironment(const char* name, std::uint32_t& numerator, std::uint32_t& denominator) {
    char text[32];
    const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
    unsigned n = 0, d = 0;
    if (length == 0 || length >= sizeof text || std::sscanf(text, "%u/%u", &n, &d) != 2) return false;
    numerator = n;
    denominator = d;
    return true;
}

// VELMORA_BENCH_PATH_RATE=60000/1001 gives the primary's display path that
// target rate, as a driver that knows its panel's ratio tells it;
// VELMORA_BENCH_COMPOSITION_RATE=60/1 makes the compositor tell that one.
inline bool PathRate(std::uint32_t& numerator, std::uint32_t& denominator) {
    return RateFromEnvironment(contract::bench_variable::kPathRate, numerator, denominator);
}
inline bool CompositionRate(std::uint32_t& numerator, std::uint32_t& denominator) {
    return RateFromEnvironment(contract::bench_variable::kCompositionRate, numerator, denominator);
}

// VELMORA_BENCH_COARSE_TIMER=1 refuses the high-resolution waitable timer, as
// Windows before 10 1803 does.
inline bool CoarseTimer() { return GetEnvironmentVariableA(contract::bench_variable::kCoarseTimer, nullptr, 0) > 0; }

// The simulated display's blank (VELMORA_BENCH_VBLANK_HZ), one for the run.
inline SimulatedBlank& Blank() {
    static SimulatedBlank blank;
    return blank;
}

// Each window's swap interval as it is set, for the driver to check against the windows shown.
inline void IntervalSet(HWND window, int interval) {
    Say("%s %llu %d", contract::report::kInterval,
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)), interval);
}

constexpr wchar_t kFrameCountName[] = L"VelmoraBenchFrames";

struct Shown {
    LONG64 frames;
    // The animation's time at the last frame: its clock stands still while nothing is drawn.
    double animationSeconds;
};

// The frames shown so far, in memory other programs can open by name (all 0
// until the first frame). Held until the process ends.
inline volatile Shown* ShownSoFar() {
    static Shown none = {};
    static const win::KernelHandle section(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Shown), kFrameCountName));
    static const win::MappedView view(
        section ? MapViewOfFile(section.Get(), FILE_MAP_WRITE, 0, 0, sizeof(Shown)) : nullptr);
    return static_cast<volatile Shown*>(view ? view.Get() : &none);
}

// A rest ended: the next frame shown is the first after it.
inline bool& AfterRest() {
    static bool after = false;
    return after;
}

inline void RestChanged(bool resting) { AfterRest() = !resting; }

// The process that started this one (the host in a saver run), or none.
inline win::KernelHandle ParentProcess() {
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    {
        const win::FileHandle all(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));  // fails with INVALID_HANDLE_VALUE
        if (!all) return win::KernelHandle();
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(all.Get(), &entry); more; more = Process32NextW(all.Get(), &entry))
            if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    }
    return win::KernelHandle(parent ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, parent)
                                    : nullptr);
}

// The creation time of the process that started this one, or 0.
inline double ParentCreatedMs() {
    const win::KernelHandle process = ParentProcess();
    return process ? ProcessCreatedMs(process.Get()) : 0;
}

// The host's peak memory in a saver run. Read at the renderer's end, while
// the host waits for it: after that the host only ends.
inline void SayParentPeakMemory() {
    const win::KernelHandle process = ParentProcess();
    if (process) SayPeakMemory(contract::report::kParentPeakMemory, process.Get());
}

// The soak's log, or empty.
inline const std::wstring& FpsLog() {
    static const std::wstring path = [] {
        wchar_t value[MAX_PATH] = {};
        const char* name = contract::bench_variable::kFpsLog;  // ASCII, widened as it is
        const DWORD n = GetEnvironmentVariableW(std::wstring(name, name + std::strlen(name)).c_str(), value, MAX_PATH);
        return n > 0 && n < MAX_PATH ? std::wstring(value) : std::wstring();
    }();
    return path;
}

inline void LogFps(double fps) {
    const win::FileHandle log(CreateFileW(FpsLog().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log) return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "fps %.1f\n", fps);
    DWORD written = 0;
    WriteFile(log.Get(), line, DWORD(n), &written, nullptr);
}

inline void SoakFrameShown() {
    static long frames = 0;
    static double since = NowMs();
    const double now = NowMs();
    ++frames;
    const double running = (now - since) / 1000.0;
    if (running >= 10.0) {
        LogFps(double(frames) / running);
        frames = 0;
        since = now;
    }
}

// After each frame the renderer has shown in its window.
inline void FrameShown(HWND window, double animationSeconds) {
    volatile Shown* shown = ShownSoFar();
    shown->animationSeconds = animationSeconds;
    ++shown->frames;
    if (AfterRest()) {
        AfterRest() = false;
        Step(contract::report::kFrameAfterRest);
    }
    if (!FpsLog().empty()) return SoakFrameShown();
    static FrameRate rate;
    static long shownFrames = 0;
    const bool done = rate.Shown(window, win::WindowDc(window).Get());
    if (++shownFrames == 1) Say("%s %.3f", contract::report::kParentStart, ParentCreatedMs());
    // Blanks count from the picture's first frame on, as the intervals do.
    if (shownFrames == 2) Blank().StartCounting();
    if (done) {
        if (Blank().InEffect()) {
            Say("%s %lld", contract::report::kBlanks, static_cast<long long>(Blank().Blanks()));
            Say("%s %lld", contract::report::kRepeated, static_cast<long long>(Blank().Repeated()));
        }
        SayParentPeakMemory();
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

}  // namespace bench
