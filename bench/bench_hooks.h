// Timing hooks compiled only into the benchmark build of the renderer.
// It prints, on standard error: start to first frame, a plain read of the
// snapshot, and frames per second over a few seconds; then it closes itself.
#pragma once

#include <windows.h>

#include <cstdio>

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

inline void FrameShown() {
    static long frames = 0;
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
