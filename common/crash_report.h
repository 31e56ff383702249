// Crash reports: a program that crashes writes a minidump of its threads and
// stacks, without its heap (so no desktop picture is in it), to
// %LOCALAPPDATA%\Velmora\crashes\, keeps the newest few, writes the crash to
// its trace, and then ends as it would have without the report.
#pragma once

#include <windows.h>

namespace crash {

// Installs the unhandled-exception filter; called first thing at the program's start.
void InstallReports();

// The programs' test builds crash here when VELMORA_CRASH is set, to show
// that a report is left; the shipped programs never do.
static inline void CrashIfAsked() {
#ifdef VELMORA_CRASH_TEST
    if (GetEnvironmentVariableW(L"VELMORA_CRASH", nullptr, 0) != 0) RaiseException(0xE0000001, 0, 0, nullptr);
#endif
}

}  // namespace crash
