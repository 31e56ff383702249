// Crash reports: a program that crashes writes a minidump of its threads and
// stacks, without its heap (so no desktop picture is in it), to
// %LOCALAPPDATA%\Velmora\crashes\, keeps the newest few, writes the crash to
// its trace, and then ends as it would have without the report.
#pragma once

#include <windows.h>
#include <malloc.h>

namespace crash {

// Installs the unhandled-exception filter; called first thing at the program's start.
void InstallReports();

// The programs' test builds crash here when VELMORA_CRASH is set, to show
// that a report is left; the shipped programs never do. With "heap" the
// crash first breaks the records at the head of the heap that new and malloc
// use, with "heap-lock" another thread first takes that heap's lock for good.
static inline void CrashIfAsked() {
#ifdef VELMORA_CRASH_TEST
    wchar_t how[16] = {};
    if (GetEnvironmentVariableW(L"VELMORA_CRASH", how, 16) == 0) return;
    const HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    if (lstrcmpW(how, L"heap") == 0) {
        DWORD was = 0;
        if (VirtualProtect(heap, 256, PAGE_READWRITE, &was)) FillMemory(heap, 256, 0xCC);
    }
    if (lstrcmpW(how, L"heap-lock") == 0) {
        struct Holder {
            static DWORD WINAPI Hold(void* locked) {
                HeapLock(reinterpret_cast<HANDLE>(_get_heap_handle()));
                SetEvent(locked);
                Sleep(INFINITE);
                return 0;
            }
        };
        const HANDLE locked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, Holder::Hold, locked, 0, nullptr));
        WaitForSingleObject(locked, INFINITE);
    }
    RaiseException(0xE0000001, 0, 0, nullptr);
#endif
}

}  // namespace crash
