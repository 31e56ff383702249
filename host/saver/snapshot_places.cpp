#include "snapshot.h"

#include "common/user_folder.h"

namespace saver {

std::wstring PrivateFileSddl(const std::wstring& userSid) {
    // Owner the user; a protected DACL, nothing inherited: full access for the user and SYSTEM.
    return L"O:" + userSid + L"D:P(A;;FA;;;" + userSid + L")(A;;FA;;;SY)";
}

std::wstring UserSnapshotFolder(const std::wstring& localAppData) { return velmora::VelmoraFolderIn(localAppData); }

std::wstring UserSnapshotPath(const std::wstring& localAppData) {
    return UserSnapshotFolder(localAppData) + L"\\Velmora.bmp";
}

bool WriteWhole(Disk& disk, const std::wstring& path, const std::uint8_t* bytes, std::size_t size) {
    const std::wstring part = path + L".new";
    if (!disk.Create(part)) return false;
    bool ok = disk.Write(bytes, size);
    ok = disk.Close() && ok;
    ok = ok && disk.Replace(part, path);
    if (!ok) disk.Remove(part);
    return ok;
}

std::optional<std::wstring> WriteSnapshot(Disk& disk, const std::uint8_t* bitmap, std::size_t size) {
    if (size == 0) return std::nullopt;
    if (MayWrite(disk.OccupantOf(kUsualSnapshot)) && WriteWhole(disk, kUsualSnapshot, bitmap, size))
        return std::wstring(kUsualSnapshot);
    const auto localAppData = disk.LocalAppData();
    if (!localAppData) return std::nullopt;
    disk.MakePrivateFolder(UserSnapshotFolder(*localAppData));
    const std::wstring path = UserSnapshotPath(*localAppData);
    if (MayWrite(disk.OccupantOf(path)) && WriteWhole(disk, path, bitmap, size)) return path;
    return std::nullopt;
}

std::wstring RendererSnapshot(Disk& disk, const std::optional<std::wstring>& written) {
    if (written) return *written;
    if (MayWrite(disk.OccupantOf(kUsualSnapshot))) return kUsualSnapshot;
    if (const auto localAppData = disk.LocalAppData()) return UserSnapshotPath(*localAppData);
    return kNoSnapshot;
}

}  // namespace saver
