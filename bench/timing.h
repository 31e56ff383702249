// Timing shared by the benchmark's Windows programs: the renderer's benchmark
// build and the floor. Every time is wall-clock milliseconds since 1970, the
// one clock that all processes and the driver read alike, so spans across
// programs (the host's start to the renderer's) can be worked out afterwards.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/contract_names.h"
#include "common/handles.h"

namespace bench {

inline double FileTimeMs(const FILETIME& t) {
    const ULONGLONG ticks = ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime;
    constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL;  // 1970 in 100 ns steps from 1601
    return double(LONGLONG(ticks - kUnixEpoch)) / 1e4;
}

inline double NowMs() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return FileTimeMs(now);
}

// When the system created the process: before any of its code, its DLLs included, has run.
inline double ProcessCreatedMs(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return FileTimeMs(created);
}

// One "name value" line for the driver: to the file VELMORA_BENCH_LOG names
// (a renderer started by the host has nowhere else to write), else standard error.
inline void Say(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0) return;
    if (n > int(sizeof line) - 2) n = int(sizeof line) - 2;
    line[n++] = '\n';
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(contract::bench_variable::kLog, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::fwrite(line, 1, size_t(n), stderr);
        std::fflush(stderr);
        return;
    }
    const win::FileHandle log(CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log) return;
    DWORD written = 0;
    WriteFile(log.Get(), line, DWORD(n), &written, nullptr);
}

// Marks a step on the way to the first frame.
inline void Step(const char* name) { Say("%s %.3f", name, NowMs()); }

// The client size and the pixel format a window draws with, for the driver to
// size the floor's window like the renderer's and to check they share a format;
// and the monitors as this process sees them, for the driver to check that
// Wine took the X server's layout (it can keep an older one).
inline void SayWindow(HWND window, HDC dc) {
    RECT client = {};
    GetClientRect(window, &client);
    Say("%s %ld %ld", contract::report::kWindow, client.right - client.left, client.bottom - client.top);
    Say("%s %d", contract::report::kPixelFormat, GetPixelFormat(dc));
    Say("%s %d", contract::report::kMonitors, GetSystemMetrics(SM_CMONITORS));
    Say("%s %d %d %d %d", contract::report::kVirtualScreen, GetSystemMetrics(SM_XVIRTUALSCREEN),
        GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
        GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// The most memory a process has held at once, in bytes: its peak working set,
// which Wine takes from the process's resident high-water mark (VmHWM).
inline void SayPeakMemory(const char* name, HANDLE process) {
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, &memory, sizeof memory)) Say("%s %.0f", name, double(memory.PeakWorkingSetSize));
}

// Processor seconds the process has used, all its threads together.
inline double ProcessorSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) { return double(ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

// The times between frames, in milliseconds: their median, 95th and 99th
// percentiles (nearest rank), and a histogram in buckets of one millisecond
// from 0 to 49 with a last bucket for 50 and over.
inline void SayIntervals(std::vector<double> intervals) {
    if (intervals.empty()) return;
    std::sort(intervals.begin(), intervals.end());
    auto rank = [&](double p) {
        const std::size_t i = std::size_t(p * double(intervals.size()) + 0.999999);
        return intervals[std::min(intervals.size(), std::max<std::size_t>(i, 1)) - 1];
    };
    Say("%s %.2f %.2f %.2f", contract::report::kIntervalMs, rank(0.50), rank(0.95), rank(0.99));
    constexpr int kBuckets = 51;
    int counts[kBuckets] = {};
    for (double ms : intervals) ++counts[std::min(kBuckets - 1, std::max(0, int(ms)))];
    std::string line = contract::report::kIntervalHistogram;
    for (int n : counts) line += " " + std::to_string(n);
    Say("%s", line.c_str());
}

// Counts frames after the first for a few seconds. Shown() after each swap:
// at the first frame it reports its time, the process's creation and the
// window; when the counting is over, the frame rate and the process's peak
// memory, and it returns true once.
class FrameRate {
public:
    // How long frames are counted: VELMORA_BENCH_SECONDS, else 5. Each layer
    // is as large as it gets for a moment of its cycle only, and views with
    // layers of their own fill unlike amounts of the screen over a short
    // count: comparing them takes a count of several cycles.
    static double Seconds() {
        char text[32];
        const DWORD length = GetEnvironmentVariableA(contract::bench_variable::kSeconds, text, sizeof text);
        const double seconds = length > 0 && length < sizeof text ? std::atof(text) : 0;
        return seconds > 0 ? seconds : 5.0;
    }

    bool Shown(HWND window, HDC dc) {
        const double now = NowMs();
        if (frames_ < 0) return false;  // reported already
        if (frames_++ == 0) {
            Say("%s %.3f", contract::report::kFirstFrame, now);
            Say("%s %.3f", contract::report::kProcessStart, ProcessCreatedMs(GetCurrentProcess()));
            SayWindow(window, dc);
            since_ = last_ = NowMs();
            processorSince_ = ProcessorSeconds();
            return false;
        }
        // From the second frame on: the first with the picture follows the upload.
        if (frames_ > 2) intervals_.push_back(now - last_);
        last_ = now;
        // The first frame is black; the second is the first with the picture.
        if (frames_ == 2) Say("%s %.3f", contract::report::kSecondFrame, now);
        const double running = (now - since_) / 1000.0;
        if (running < seconds_) return false;
        Say("%s %.1f", contract::report::kFps, double(frames_ - 1) / running);
        Say("%s %.3f", contract::report::kProcessorPerSecond, (ProcessorSeconds() - processorSince_) / running);
        SayIntervals(std::move(intervals_));
        SayPeakMemory(contract::report::kPeakMemory, GetCurrentProcess());
        frames_ = -1;
        return true;
    }

private:
    long frames_ = 0;
    double since_ = 0;
    double last_ = 0;
    double processorSince_ = 0;
    std::vector<double> intervals_;
    double seconds_ = Seconds();
};

}  // namespace bench
