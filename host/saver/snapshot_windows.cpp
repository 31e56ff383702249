#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "snapshot.h"

namespace saver {
namespace {

std::wstring SidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
    std::wstring result = text;
    LocalFree(text);
    return result;
}

std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    std::wstring sid;
    if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        sid = SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
    CloseHandle(token);
    return sid;
}

Occupant OccupantOf(const std::wstring& path, const std::wstring& userSid) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Occupant::Nothing
                                                                              : Occupant::Unknown;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Occupant::Folder;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return Occupant::Unknown;
    const bool ours = SidText(owner) == userSid;
    LocalFree(descriptor);
    return ours ? Occupant::OurFile : Occupant::OthersFile;
}

class PrivateAttributes {
public:
    explicit PrivateAttributes(const std::wstring& userSid) {
        attributes_.nLength = sizeof attributes_;
        if (!userSid.empty())
            ConvertStringSecurityDescriptorToSecurityDescriptorW(
                PrivateFileSddl(userSid).c_str(), SDDL_REVISION_1, &attributes_.lpSecurityDescriptor, nullptr);
    }
    ~PrivateAttributes() { LocalFree(attributes_.lpSecurityDescriptor); }
    PrivateAttributes(const PrivateAttributes&) = delete;
    PrivateAttributes& operator=(const PrivateAttributes&) = delete;
    // Null when no descriptor could be made: then nothing is created.
    SECURITY_ATTRIBUTES* get() { return attributes_.lpSecurityDescriptor ? &attributes_ : nullptr; }

private:
    SECURITY_ATTRIBUTES attributes_ = {};
};

// Writes beside the target first and renames it into place when complete.
bool WriteWhole(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                SECURITY_ATTRIBUTES* attributes) {
    const std::wstring part = path + L".new";
    HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, attributes, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const DWORD chunk = DWORD(bytes.size() - done > 0x40000000 ? 0x40000000 : bytes.size() - done);
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    ok = CloseHandle(file) && ok;
    if (ok) ok = MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok) DeleteFileW(part.c_str());
    return ok;
}

}  // namespace

std::optional<std::wstring> WriteSnapshot(const std::vector<std::uint8_t>& bitmap) {
    if (bitmap.empty()) return std::nullopt;
    const std::wstring user = CurrentUserSid();
    PrivateAttributes attributes(user);
    if (!attributes.get()) return std::nullopt;

    if (MayWrite(OccupantOf(kUsualSnapshot, user)) && WriteWhole(kUsualSnapshot, bitmap, attributes.get()))
        return std::wstring(kUsualSnapshot);

    wchar_t localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, localAppData)))
        return std::nullopt;
    CreateDirectoryW(UserSnapshotFolder(localAppData).c_str(), attributes.get());
    const std::wstring path = UserSnapshotPath(localAppData);
    if (MayWrite(OccupantOf(path, user)) && WriteWhole(path, bitmap, attributes.get())) return path;
    return std::nullopt;
}

}  // namespace saver
