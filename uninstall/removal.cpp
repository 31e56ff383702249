#include "uninstall/removal.h"

#include <windows.h>

#include <vector>

#include "common/handles.h"
#include "common/trace.h"

namespace uninstall {

namespace {

// A start that hands the new process the one handle given, and no other.
class InheritOnly {
public:
    explicit InheritOnly(HANDLE handle) : handle_(handle) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        memory_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memory_.data());
        ready_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
                 UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_, sizeof handle_,
                                           nullptr, nullptr);
    }
    ~InheritOnly() {
        if (!memory_.empty()) DeleteProcThreadAttributeList(list_);
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST List() const { return ready_ ? list_ : nullptr; }

private:
    HANDLE handle_;
    std::vector<unsigned char> memory_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    bool ready_ = false;
};

// Outside the caller's job where the job allows it, so that a package manager
// that ends its job when Uninstall.exe has ended does not end the copy too.
bool Start(const std::wstring& program, std::wstring commandLine, LPPROC_THREAD_ATTRIBUTE_LIST list) {
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = list;
    PROCESS_INFORMATION started = {};
    for (const DWORD away : {DWORD(CREATE_BREAKAWAY_FROM_JOB), DWORD(0)}) {
        if (CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                           EXTENDED_STARTUPINFO_PRESENT | away, nullptr, nullptr,
                           &startup.StartupInfo, &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
            return true;
        }
        if (GetLastError() != ERROR_ACCESS_DENIED) break;
    }
    return false;
}

}  // namespace

bool StartRemoval(const std::wstring& own, const std::wstring& copy, const std::wstring& folder) {
    if (!CopyFileW(own.c_str(), copy.c_str(), TRUE)) {
        trace::LastError().Trace(L"copy " + own + L" to " + copy);
        return false;
    }
    win::KernelHandle self;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), self.Put(),
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                         TRUE, 0)) {
        trace::LastError().Trace(L"hand this process to the copy that removes " + folder);
        return false;
    }
    const InheritOnly inherit(self.Get());
    const RemovalOrder order{std::uint32_t(reinterpret_cast<UINT_PTR>(self.Get())), folder};
    if (!inherit.List() || !Start(copy, RemovalCommandLine(copy, order), inherit.List())) {
        trace::LastError().Trace(L"start " + copy + L" to remove " + folder);
        return false;
    }
    return true;
}

int RemoveAfter(const RemovalOrder& order) {
    const win::KernelHandle launcher(reinterpret_cast<HANDLE>(UINT_PTR(order.process)));
    if (GetProcessId(launcher.Get()) == 0 || WaitForSingleObject(launcher.Get(), INFINITE) != WAIT_OBJECT_0) {
        trace::LastError().Trace(L"wait for Uninstall.exe to end before " + order.folder + L" is removed");
        return kNotRun;
    }
    const std::wstring file = order.folder + L"\\" + kLauncher;
    // Its file may be held a moment after its process has ended.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 50; ++attempt) {
        error = DeleteFileW(file.c_str()) ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) break;
        Sleep(100);
    }
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
        trace::Win32Failure(L"remove " + file, error);
        return kFolderStays;
    }
    if (RemoveDirectoryW(order.folder.c_str())) return 0;
    const trace::LastError left;
    if (left.Code() != ERROR_DIR_NOT_EMPTY) left.Trace(L"remove the folder " + order.folder);
    return kFolderStays;
}

}  // namespace uninstall
