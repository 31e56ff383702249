// The programs' trace: a line in the user's log for each failed step that a
// program skips and goes on without (what failed, the error code and what the
// system says about it), so that "no desktop" or "no music" can be traced to
// its cause. Each line also goes to the debugger. The log is
// %LOCALAPPDATA%\Velmora\Velmora.log, beside the snapshot, kept under
// 256 KB with one older file, Velmora.old.log; it never holds picture data.
// Use at the call, in the manner of LOG_IF_WIN32_BOOL_FALSE:
//   trace::LogIfFalse(MoveFileExW(...), L"replace the snapshot");
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/trace_rule.h"

namespace trace {

// Names the program in its lines ("Velmora.scr"); called once, at its start,
// before any second thread. Any thread may trace from then on.
void SetProgram(const wchar_t* name);
const std::wstring& ProgramName();

// Writes a failed step with its code and the code's text.
void Failure(const std::wstring& what, std::uint32_t code, const std::wstring& text);
// Writes a failed step with a Win32 error code and the system's text for it.
void Win32Failure(const std::wstring& what, DWORD code);

// The code a failed call left to GetLastError, taken at once, before anything
// else can change it (building the step's name may). Every failure traced
// with the calling thread's last error takes it here:
//   if (!DeleteFileW(p)) { const trace::LastError error; ... error.Trace(L"remove " + p); }
class LastError {
public:
    LastError() : code_(GetLastError()) {}
    DWORD Code() const { return code_; }
    // Writes the failed step with the code and the system's text for it.
    void Trace(const std::wstring& what) const { Win32Failure(what, code_); }

private:
    DWORD code_;
};

// Calls that report failure by a false or null result and leave the reason to
// GetLastError: the result is passed on unchanged, a failure is written.
inline bool LogIfFalse(BOOL result, const wchar_t* what) {
    if (!result) LastError().Trace(what);
    return result != FALSE;
}
template <typename Handle>
Handle LogIfNull(Handle result, const wchar_t* what) {
    if (!result) LastError().Trace(what);
    return result;
}
// Calls that return an HRESULT.
inline bool LogIfFailed(HRESULT result, const wchar_t* what) {
    if (FAILED(result)) Win32Failure(what, DWORD(result));
    return SUCCEEDED(result);
}

// The local clock now, as the rules take it.
Moment Now();

// UTF-8 of a text, as the log and the rules keep it, and back.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

}  // namespace trace
