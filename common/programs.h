// This program's own folder, and the programs it runs to their end: one way
// for the host, the uninstall launcher and the test helper alike.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace win {

// The folder of the running program's file, whole however long, without a
// final "\"; empty when the system cannot tell.
std::wstring ProgramFolder();

// Starts the command line (program: the file to run, or null to take it from
// the line's start) with the folder as its current one (null: this one),
// waits for it to end and gives its exit code. Nothing where it could not be
// started or waited for: GetLastError() then holds why.
std::optional<DWORD> RunToTheEnd(const wchar_t* program, std::wstring commandLine, const wchar_t* folder);

}  // namespace win
