// Timing hooks compiled only into the benchmark build of the renderer.
// It prints, on standard error: start to first frame, a plain read of the
// snapshot, and frames per second over a few seconds; then it closes itself.
// With VELMORA_BENCH_FPS_LOG naming a file it runs on instead, as the real
// renderer does, and adds the frames per second of every 10 seconds to it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../common/bitmap.h"

namespace bench {

inline LARGE_INTEGER& Mark(int i) {
    static LARGE_INTEGER marks[2];
    return marks[i];
}
inline double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

inline void ProgramStarted() { QueryPerformanceCounter(&Mark(0)); }

// Seconds to read the snapshot without drawing anything (file already cached).
inline double TimePlainRead() {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    HANDLE file = CreateFileA("C:\\Velmora.BMP", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    std::vector<std::uint8_t> bytes(size_t(size.QuadPart));
    DWORD got = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bmp::MemorySource source(bytes.data(), got);
    bmp::Image image;
    bmp::Read(source, 1 << 15, image);
    QueryPerformanceCounter(&b);
    return Seconds(a, b);
}

// The soak's log, or empty.
inline const std::wstring& FpsLog() {
    static const std::wstring path = [] {
        wchar_t value[MAX_PATH] = {};
        const DWORD n = GetEnvironmentVariableW(L"VELMORA_BENCH_FPS_LOG", value, MAX_PATH);
        return n > 0 && n < MAX_PATH ? std::wstring(value) : std::wstring();
    }();
    return path;
}

inline void LogFps(double fps) {
    HANDLE log = CreateFileW(FpsLog().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "fps %.1f\n", fps);
    DWORD written = 0;
    WriteFile(log, line, DWORD(n), &written, nullptr);
    CloseHandle(log);
}

inline void FrameShown() {
    static long frames = 0;
    if (!FpsLog().empty()) {
        static LARGE_INTEGER since = [] {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            return now;
        }();
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        ++frames;
        const double running = Seconds(since, now);
        if (running >= 10.0) {
            LogFps(double(frames) / running);
            frames = 0;
            since = now;
        }
        return;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (frames++ == 0) {
        std::fprintf(stderr, "first_frame_ms %.1f\n", Seconds(Mark(0), now) * 1000);
        std::fprintf(stderr, "plain_read_ms %.1f\n", TimePlainRead() * 1000);
        QueryPerformanceCounter(&Mark(1));
        frames = 1;
        return;
    }
    const double running = Seconds(Mark(1), now);
    if (running >= 5.0) {
        std::fprintf(stderr, "fps %.1f\n", double(frames - 1) / running);
        std::fflush(stderr);
        PostMessageW(FindWindowW(L"Velmora_VC", nullptr), WM_CLOSE, 0, 0);
        frames = -1000000;  // report once
    }
}

}  // namespace bench
