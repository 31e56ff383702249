#include "trace.h"

#include "handles.h"
#include "user_folder.h"
#include "version.h"

namespace trace {
namespace {

std::wstring program = L"Velmora";
Repeats repeats;
bool started = false;
// A failure met while a line is being written (finding the folder, say)
// goes to the debugger only.
bool writing = false;

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &text[0], n);
    return text;
}

// Appends the lines to the log. One mutex of the user's session keeps the
// two programs from turning the log over under each other's write; each
// write appends whole lines in one call.
void Append(const std::string& lines) {
    const auto folder = velmora::VelmoraFolder();
    if (!folder) return;
    const std::wstring log = *folder + L"\\Velmora.log";
    const win::KernelHandle mutex(CreateMutexW(nullptr, FALSE, L"Local\\Velmora.Log"));
    const win::MutexLock lock(mutex.Get(), 2000);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (lock.Held() && GetFileAttributesExW(log.c_str(), GetFileExInfoStandard, &data) &&
        TurnOver((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, lines.size()))
        MoveFileExW(log.c_str(), (*folder + L"\\Velmora.old.log").c_str(), MOVEFILE_REPLACE_EXISTING);
    const win::FileHandle file(CreateFileW(log.c_str(), FILE_APPEND_DATA,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) WriteFile(file.Get(), lines.data(), DWORD(lines.size()), &written, nullptr);
}

}  // namespace

void SetProgram(const wchar_t* name) { program = name; }

const std::wstring& ProgramName() { return program; }

Moment Now() {
    SYSTEMTIME t = {};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

void Failure(const std::wstring& what, std::uint32_t code, const std::wstring& text) {
    const DWORD lastError = GetLastError();  // the caller may still want it
    const std::string step = Utf8(what);
    if (repeats.FirstTime(step, code)) {
        const Moment now = Now();
        const std::string name = Utf8(program);
        std::string lines;
        if (!started) {
            started = true;
            lines = StartLine(now, name, GetCurrentProcessId(), VELMORA_VERSION, Utf8(GetCommandLineW()));
        }
        lines += FailureLine(now, name, GetCurrentProcessId(), step, code, Utf8(text));
        OutputDebugStringW(Wide(lines).c_str());
        if (!writing) {
            writing = true;
            Append(lines);
            writing = false;
        }
    }
    SetLastError(lastError);
}

void Win32Failure(const std::wstring& what, DWORD code) {
    wchar_t text[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   DWORD(sizeof text / sizeof text[0]), nullptr);
    Failure(what, code, text);
}

}  // namespace trace
