#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <vector>

#include "common/bitmap.h"
#include "common/dib_section.h"
#include "common/file_pieces.h"
#include "common/trace.h"
#include "common/user_folder.h"
#include "host/saver/screen_capture.h"
#include "host/saver/snapshot_rule.h"
#include "common/handles.h"

namespace saver {
namespace {

std::wstring SidText(PSID sid) {
    win::LocalMemory<wchar_t> text;
    if (!sid || !ConvertSidToStringSidW(sid, text.Put())) return {};
    return text.Get();
}

std::wstring CurrentUserSid() {
    win::KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) return {};
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return {};
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

// A failed step of the disk, held until it is known whether it matters.
struct Failure {
    std::wstring step;
    DWORD code = 0;
};

class Win32Disk final : public Disk {
public:
    Win32Disk() : user_(CurrentUserSid()) {
        const trace::LastError noUser;  // why there is none, when there is none
        attributes_.nLength = sizeof attributes_;
        if (user_.empty()) {
            noDescriptor_ = {L"find the user's account", noUser.Code()};
            return;
        }
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(PrivateFileSddl(user_).c_str(), SDDL_REVISION_1,
                                                                 descriptor_.Put(), nullptr)) {
            attributes_.lpSecurityDescriptor = descriptor_.Get();
            return;
        }
        const trace::LastError error;
        noDescriptor_ = {L"make the snapshot's private descriptor", error.Code()};
    }

    Occupant OccupantOf(const std::wstring& path) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Occupant::Nothing
                                                                                  : Occupant::Unknown;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Occupant::Folder;
        PSID owner = nullptr;  // inside the descriptor
        win::LocalMemory<void> descriptor;
        if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, descriptor.Put()) != ERROR_SUCCESS)
            return Occupant::Unknown;
        return !user_.empty() && SidText(owner) == user_ ? Occupant::OurFile : Occupant::OthersFile;
    }

    std::optional<std::wstring> LocalAppData() override { return velmora::LocalAppData(); }

    void MakePrivateFolder(const std::wstring& path) override {
        if (!attributes_.lpSecurityDescriptor || CreateDirectoryW(path.c_str(), &attributes_)) return;
        const trace::LastError error;
        if (error.Code() != ERROR_ALREADY_EXISTS) Hold(error.Code(), L"make the folder " + path);
    }

    bool Create(const std::wstring& path) override {
        // Without the private descriptor nothing is created.
        if (!attributes_.lpSecurityDescriptor) {
            Hold(noDescriptor_.code, noDescriptor_.step);
            return false;
        }
        file_.Reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes_, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_) return true;
        const trace::LastError error;
        Hold(error.Code(), L"create " + path);
        return false;
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (win::WriteWhole(file_.Get(), data, size)) return true;
        const trace::LastError error;
        Hold(error.Code(), L"write the snapshot");
        return false;
    }

    bool Close() override {
        // Closing is where a full disk may show: its result counts.
        if (CloseHandle(file_.Release())) return true;
        const trace::LastError error;
        Hold(error.Code(), L"close the snapshot");
        return false;
    }

    bool Replace(const std::wstring& from, const std::wstring& to) override {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
        const trace::LastError error;
        Hold(error.Code(), L"replace " + to);
        return false;
    }

    void Remove(const std::wstring& path) override {
        if (DeleteFileW(path.c_str())) return;
        const trace::LastError error;
        if (error.Code() != ERROR_FILE_NOT_FOUND && error.Code() != ERROR_PATH_NOT_FOUND)
            error.Trace(L"remove " + path);
    }

    void ForgetFailures() override { held_.reset(); }

    void TraceRefused(const std::wstring& path) override {
        const Failure failure = held_.value_or(Failure{L"write " + path, ERROR_ALREADY_EXISTS});
        trace::Win32Failure(failure.step, failure.code);
        held_.reset();
    }

private:
    // The first failure of the place being tried is the telling one.
    void Hold(DWORD code, const std::wstring& step) {
        if (!held_) held_ = Failure{step, code};
    }

    std::wstring user_;
    win::LocalMemory<void> descriptor_;
    SECURITY_ATTRIBUTES attributes_ = {};  // holds descriptor_ while there is one
    Failure noDescriptor_;                  // why there is none
    std::optional<Failure> held_;
    win::FileHandle file_;
};

}  // namespace

std::unique_ptr<Disk> NewWindowsDisk() { return std::make_unique<Win32Disk>(); }

namespace {
// A bitmap's rows must start on a 4-byte boundary of its memory, so the file's
// 54 header bytes start 2 bytes in, and the rows right after them.
constexpr std::size_t kLead = 2;

BOOL CALLBACK AddMonitorArea(HMONITOR, HDC, LPRECT area, LPARAM list) {
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(*area);
    return TRUE;
}

// Every monitor's rectangle on the screen, in physical pixels (the host is
// per-monitor DPI aware by its manifest).
std::vector<RECT> MonitorAreas() {
    std::vector<RECT> areas;
    trace::LogIfFalse(EnumDisplayMonitors(nullptr, nullptr, AddMonitorArea, reinterpret_cast<LPARAM>(&areas)),
                      L"list the monitors");
    return areas;
}
}  // namespace

const std::uint8_t* ScreenCapture::Bytes() const {
    return view_ ? static_cast<const std::uint8_t*>(view_.Get()) + kLead : nullptr;
}

bool ScreenCapture::Take() {
    bitmap_.Reset();
    view_.Reset();
    section_.Reset();
    size_ = 0;
    left_ = GetSystemMetrics(SM_XVIRTUALSCREEN);
    top_ = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        trace::Win32Failure(L"measure the screen", ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::uint64_t fileSize = bmp::kHeadersSize + bmp::Stride24(width) * std::uint64_t(height);
    if (kLead + fileSize > SIZE_MAX) {
        trace::Win32Failure(L"make room for the screen's copy", ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (!MakeRoom(width, height, kLead + fileSize)) return false;
    CopyMonitors(width, height);
    GdiFlush();  // the copy must have landed in the rows before they are written
    size_ = std::size_t(fileSize);
    return true;
}

bool ScreenCapture::MakeRoom(int width, int height, std::uint64_t total) {
    section_.Reset(trace::LogIfNull(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                       DWORD(total >> 32), DWORD(total), nullptr),
                                    L"make room for the screen's copy"));
    if (section_)
        view_.Reset(trace::LogIfNull(MapViewOfFile(section_.Get(), FILE_MAP_WRITE, 0, 0, 0), L"map the screen's copy"));
    // Bottom row first, as the file stores them, right after the file's headers.
    void* rows = nullptr;
    if (view_)
        bitmap_.Reset(trace::LogIfNull(win::MakeBottomUpDib(width, height, 24, &rows, section_.Get(),
                                                            DWORD(kLead + bmp::kHeadersSize)),
                                       L"make the screen's copy"));
    if (!bitmap_) return false;
    const auto headers = bmp::Headers24(width, height);
    std::memcpy(static_cast<std::uint8_t*>(view_.Get()) + kLead, headers.data(), headers.size());
    return true;
}

// A copy that fails leaves the rows black, and the black picture is still the
// snapshot, as a failed step of the saver's start is skipped. The rows start
// black (fresh memory), and each monitor is copied alone, so the parts of the
// bounding rectangle between monitors stay black whatever the system keeps there.
void ScreenCapture::CopyMonitors(int width, int height) {
    const win::MemoryDc memory(CreateCompatibleDC(nullptr));
    const win::Selection rowsSelected(memory.Get(), bitmap_.Get());
    const win::WindowDc screen(nullptr);  // the virtual screen, in screen coordinates
    std::vector<RECT> areas = MonitorAreas();
    if (areas.empty()) areas.push_back({left_, top_, left_ + width, top_ + height});
    for (const RECT& a : areas)
        trace::LogIfFalse(BitBlt(memory.Get(), a.left - left_, a.top - top_, a.right - a.left, a.bottom - a.top,
                                 screen.Get(), a.left, a.top, SRCCOPY),
                          L"copy the screen");
}

}  // namespace saver
