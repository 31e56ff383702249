// What the programs' crash test builds do once the crash reports are in place
// (common/fault_hooks.h): with VELMORA_CRASH set they end there in the way it
// names, each a way a real fault ends a program, to show that every one leaves
// a report (having traced the C runtime's error mode); with VELMORA_TRACE_THREADS
// they trace from several threads at once, then end, to show that every line is
// written whole and each step once; with VELMORA_HIGH_CONTRAST naming a file, a
// high-contrast theme counts as on while that file is there, so that a test can
// switch it during a run. With VELMORA_CRASH_AT naming a step of the run
// (common/step_hooks.h) they end at that step instead, once the file
// VELMORA_CRASH_WAIT_FOR names is there if it names one: a renderer that dies
// while its windows cover the screen, a host that dies while it holds the
// renderer at its start.
#include "common/fault_hooks.h"
#include "common/step_hooks.h"

#include <windows.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/trace.h"

namespace {

using Lock = void (*)();

// Another thread takes a lock with `lock` and keeps it for good; this one
// goes on once it is held.
void HoldForGood(Lock lock) {
    struct Holder {
        Lock lock;
        HANDLE held;
        static DWORD WINAPI Hold(void* self) {
            auto& holder = *static_cast<Holder*>(self);
            holder.lock();
            SetEvent(holder.held);
            Sleep(INFINITE);
            return 0;
        }
    } holder = {lock, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    CloseHandle(CreateThread(nullptr, 0, Holder::Hold, &holder, 0, nullptr));
    WaitForSingleObject(holder.held, INFINITE);
}

void LockRuntimeHeap() { HeapLock(reinterpret_cast<HANDLE>(_get_heap_handle())); }
void LockProcessHeap() { HeapLock(GetProcessHeap()); }
// The loader's lock, as a thread holds it while a library's start runs.
void LockLoader() {
    using LockLoaderLock = LONG(NTAPI*)(ULONG, ULONG*, ULONG_PTR*);
    const auto lockLoader = reinterpret_cast<LockLoaderLock>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "LdrLockLoaderLock")));
    ULONG_PTR cookie = 0;
    if (lockLoader) lockLoader(0, nullptr, &cookie);
}

// A write past a block's end over what follows it, as a buffer overrun does;
// the frees then hand the broken records to the heap, whose own check ends
// the program on Windows. Wine's heap lets the frees fail and goes on: there
// the crash goes on as Windows' check ends it, with its fail-fast code.
void OverrunABlock() {
    char* volatile block = static_cast<char*>(std::malloc(24));
    char* volatile next = static_cast<char*>(std::malloc(24));
    for (volatile int i = 0; i < 64; ++i) block[i] = char(0xCC);
    std::free(next);
    std::free(block);
    RaiseException(0xC0000374, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

// A C runtime call given a buffer too small for what it is asked to copy.
// Wine's runtime neither offers its handler to set nor ends the program: there
// the handler the program set is called as Windows' runtime calls it.
void PassAnInvalidParameter() {
    char small[2];
    strcpy_s(small, sizeof small, "more than fits");
    if (const _invalid_parameter_handler handler = _get_invalid_parameter_handler())
        handler(nullptr, nullptr, nullptr, 0, 0);
}

[[noreturn]] void ThrowUncaught() { throw std::runtime_error("nobody catches this"); }

// Where the C runtime tells of abort (and of its other faults): its own
// message box would stand unseen under the renderer's window, and Wine shows
// none, so the mode it runs with is written first.
void TraceErrorMode() {
    trace::Failure(L"the C runtime's error mode", std::uint32_t(_set_error_mode(_REPORT_ERRMODE)),
                   L"1 is the error output, 2 a message box, 0 the program's kind's");
}

void CrashAsAsked(const wchar_t* how) {
    // Ended from outside, as the task manager ends a program: no report.
    if (lstrcmpW(how, L"killed") == 0) TerminateProcess(GetCurrentProcess(), 9);
    TraceErrorMode();
    if (lstrcmpW(how, L"heap") == 0) OverrunABlock();
    if (lstrcmpW(how, L"heap-lock") == 0) HoldForGood(LockRuntimeHeap);
    if (lstrcmpW(how, L"process-heap-lock") == 0) HoldForGood(LockProcessHeap);
    if (lstrcmpW(how, L"loader-lock") == 0) HoldForGood(LockLoader);
    if (lstrcmpW(how, L"terminate") == 0) ThrowUncaught();
    if (lstrcmpW(how, L"abort") == 0) std::abort();
    if (lstrcmpW(how, L"invalid-parameter") == 0) PassAnInvalidParameter();
    RaiseException(0xE0000001, 0, 0, nullptr);
}

DWORD WINAPI TraceSteps(void* number) {
    const std::wstring own = L"thread " + std::to_wstring(reinterpret_cast<INT_PTR>(number)) + L" step ";
    for (int s = 0; s < 10; ++s) {
        trace::Win32Failure(L"shared step " + std::to_wstring(s), ERROR_ACCESS_DENIED);
        trace::Win32Failure(own + std::to_wstring(s), ERROR_NOT_ENOUGH_MEMORY);
    }
    return 0;
}

void TraceFromThreads() {
    HANDLE threads[8] = {};
    for (INT_PTR t = 0; t < 8; ++t)
        threads[t] = CreateThread(nullptr, 0, TraceSteps, reinterpret_cast<void*>(t), 0, nullptr);
    WaitForMultipleObjects(8, threads, TRUE, INFINITE);
    ExitProcess(0);
}

bool CrashesAtAStep() { return GetEnvironmentVariableW(L"VELMORA_CRASH_AT", nullptr, 0) > 0; }

void CrashAsAskedNow() {
    wchar_t how[32] = {};
    if (GetEnvironmentVariableW(L"VELMORA_CRASH", how, 32) > 0) CrashAsAsked(how);
}

}  // namespace

namespace hooks {

void ReportsReady() {
    if (!CrashesAtAStep()) CrashAsAskedNow();
    if (GetEnvironmentVariableW(L"VELMORA_TRACE_THREADS", nullptr, 0) > 0) TraceFromThreads();
}

bool KeepUsualSearch() { return GetEnvironmentVariableW(L"VELMORA_USUAL_SEARCH", nullptr, 0) != 0; }

void StepReached(contract::Step step) {
    char at[64] = {};
    if (GetEnvironmentVariableA("VELMORA_CRASH_AT", at, sizeof at) == 0 || lstrcmpA(at, step.text) != 0) return;
    wchar_t waitFor[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELMORA_CRASH_WAIT_FOR", waitFor, MAX_PATH) > 0)
        while (GetFileAttributesW(waitFor) == INVALID_FILE_ATTRIBUTES) Sleep(10);
    CrashAsAskedNow();
}

bool HighContrast(bool systemSays) {
    wchar_t file[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"VELMORA_HIGH_CONTRAST", file, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return systemSays;
    return GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace hooks
