#include "host/saver/snapshot_rule.h"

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
    const std::wstring part = path + kPartSuffix;
    // A part-file of ours left by a killed run goes; any other stands as
    // another's final file would. It is never opened: an existing file keeps
    // its own descriptor, and the rename would carry that into the snapshot.
    if (disk.OccupantOf(part) == Occupant::OurFile) disk.Remove(part);
    if (disk.OccupantOf(part) != Occupant::Nothing || !disk.Create(part)) return false;
    bool ok = disk.Write(bytes, size);
    ok = disk.Close() && ok;
    ok = ok && disk.Replace(part, path);
    if (!ok) disk.Remove(part);
    return ok;
}

namespace {
bool WriteAt(Disk& disk, const std::wstring& path, const std::uint8_t* bytes, std::size_t size) {
    return MayWrite(disk.OccupantOf(path)) && WriteWhole(disk, path, bytes, size);
}
}  // namespace

std::optional<std::wstring> WriteSnapshot(Disk& disk, const std::uint8_t* bitmap, std::size_t size) {
    RemoveLeftovers(disk);
    if (size == 0) return std::nullopt;
    disk.ForgetFailures();
    if (WriteAt(disk, kUsualSnapshot, bitmap, size)) return std::wstring(kUsualSnapshot);
    const auto localAppData = disk.LocalAppData();
    if (!localAppData) {
        disk.TraceRefused(kUsualSnapshot);
        return std::nullopt;
    }
    // The root of C: refuses a standard user (and an administrator under UAC):
    // that is no failure while the user's own folder can be written.
    disk.ForgetFailures();
    disk.MakePrivateFolder(UserSnapshotFolder(*localAppData));
    const std::wstring path = UserSnapshotPath(*localAppData);
    if (WriteAt(disk, path, bitmap, size)) return path;
    disk.TraceRefused(path);
    return std::nullopt;
}

void RemoveLeftovers(Disk& disk) {
    std::wstring places[] = {kUsualSnapshot, L""};
    if (const auto localAppData = disk.LocalAppData()) places[1] = UserSnapshotPath(*localAppData);
    for (const std::wstring& place : places) {
        if (place.empty()) continue;
        for (const std::wstring& path : {place, place + kPartSuffix})
            if (disk.OccupantOf(path) == Occupant::OurFile) disk.Remove(path);
    }
}

void RemoveSnapshot(Disk& disk, const std::optional<std::wstring>& written) {
    if (written) disk.Remove(*written);
}

std::wstring RendererSnapshot(const std::optional<std::wstring>& written) {
    return written ? *written : kNoSnapshot;
}

}  // namespace saver
