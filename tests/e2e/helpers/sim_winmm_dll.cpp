// A stand-in winmm.dll for the tests under Wine: the simulated CD drive, MPEG
// player and wave output answer the host's real calls. Placed beside the host
// and loaded in place of the system's (WINEDLLOVERRIDES=winmm=n). The test
// steers it by appending lines to sim-control.txt beside it, and reads every
// command, in order, from sim-log.txt.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/sim/sim_winmm.h"

namespace {

sim::SimulatedWinmm device;
std::size_t controlLinesDone = 0;

std::wstring Beside(const wchar_t* name) {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Beside), &self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// Applies control lines the test has added since the last call.
void TakeControl() {
    FILE* in = _wfopen(Beside(L"sim-control.txt").c_str(), L"rb");
    if (!in) return;
    char buffer[256];
    for (std::size_t n = 0; std::fgets(buffer, sizeof buffer, in); ++n) {
        if (n < controlLinesDone) continue;
        std::string line(buffer, std::strcspn(buffer, "\r\n"));
        if (!line.empty()) device.Control(line);
        controlLinesDone = n + 1;
    }
    std::fclose(in);
}

// Moves the commands to the file: kept in memory they would grow the host's
// figures in a long run.
void WriteLog() {
    FILE* out = _wfopen(Beside(L"sim-log.txt").c_str(), L"ab");
    if (!out) return;
    for (const std::string& line : device.log) std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
    device.log.clear();
}

}  // namespace

extern "C" {

__declspec(dllexport) UINT WINAPI mciSendStringA(LPCSTR command, LPSTR reply, UINT length, HWND) {
    TakeControl();
    const UINT code = device.SendString(command, reply, length);
    WriteLog();
    return code;
}

__declspec(dllexport) BOOL WINAPI mciGetErrorStringA(DWORD code, LPSTR text, UINT length) {
    return device.GetErrorString(code, text, length);
}

__declspec(dllexport) UINT WINAPI waveOutGetNumDevs() {
    TakeControl();
    return device.WaveOutGetNumDevs();
}

__declspec(dllexport) BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    TakeControl();
    device.PlaySoundAsync(sound, flags);
    WriteLog();
    return TRUE;
}

}  // extern "C"
