#include "common/trace.h"

#include "common/handles.h"
#include "common/user_folder.h"
#include "version.h"

namespace trace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &text[0], n);
    return text;
}

namespace {

// Cuts a log of ours that is over the cap down to its newest whole lines.
void CutToCap(const std::wstring& path) {
    const win::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !GetFileSizeEx(file.Get(), &size) || std::uint64_t(size.QuadPart) <= kLogCap) return;
    std::string tail(std::size_t(kLogCap + 1), '\0');
    LARGE_INTEGER from = {};
    from.QuadPart = size.QuadPart - LONGLONG(tail.size());
    DWORD read = 0;
    if (!SetFilePointerEx(file.Get(), from, nullptr, FILE_BEGIN) ||
        !ReadFile(file.Get(), &tail[0], DWORD(tail.size()), &read, nullptr) || read != tail.size())
        return;
    const std::string kept = NewestLines(tail);
    const LARGE_INTEGER start = {};
    DWORD written = 0;
    if (SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) &&
        WriteFile(file.Get(), kept.data(), DWORD(kept.size()), &written, nullptr) && written == kept.size())
        SetEndOfFile(file.Get());
}

// The debugger and the log. Called under the tracer's lock only.
class WindowsSink final : public Sink {
public:
    void Debugger(const std::string& lines) override { OutputDebugStringW(Wide(lines).c_str()); }

    // Appends the lines to the log. One mutex of the user's session keeps the
    // two programs from turning the log over under each other's write; each
    // write appends whole lines in one call.
    void Log(const std::string& lines) override {
        const auto folder = velmora::VelmoraFolder();
        if (!folder) return;
        const std::wstring log = *folder + L"\\Velmora.log";
        const std::wstring older = *folder + L"\\Velmora.old.log";
        const win::KernelHandle mutex(CreateMutexW(nullptr, FALSE, L"Local\\Velmora.Log"));
        const win::MutexLock lock(mutex.Get(), 2000);
        if (lock.Held() && !cut_) {
            cut_ = true;
            CutToCap(log);
            CutToCap(older);
        }
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (lock.Held() && GetFileAttributesExW(log.c_str(), GetFileExInfoStandard, &data) &&
            TurnOver((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, lines.size()))
            MoveFileExW(log.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING);
        const win::FileHandle file(CreateFileW(log.c_str(), FILE_APPEND_DATA,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (file) WriteFile(file.Get(), lines.data(), DWORD(lines.size()), &written, nullptr);
    }

private:
    bool cut_ = false;  // this run's first write has cut the files down to the cap
};

// The program's one trace, made at its first use by whichever thread comes first.
struct ProgramTrace {
    std::wstring program = L"Velmora";  // set at the start, before any second thread
    WindowsSink sink;
    Tracer tracer{sink};
};

ProgramTrace& TheTrace() {
    static ProgramTrace trace;
    return trace;
}

}  // namespace

void SetProgram(const wchar_t* name) { TheTrace().program = name; }

const std::wstring& ProgramName() { return TheTrace().program; }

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
    ProgramTrace& trace = TheTrace();
    const Run run = {Utf8(trace.program), GetCurrentProcessId(), VELMORA_VERSION, Utf8(GetCommandLineW())};
    trace.tracer.Failure(run, Now(), Utf8(what), code, Utf8(text));
    SetLastError(lastError);
}

void Win32Failure(const std::wstring& what, DWORD code) {
    wchar_t text[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   DWORD(sizeof text / sizeof text[0]), nullptr);
    Failure(what, code, text);
}

}  // namespace trace
