// Where the snapshot goes. "C:\Velmora.bmp" first; where that cannot be
// written (a standard user cannot create files in the root of C: since Vista)
// or holds another user's picture, the user's own folder. A file we create
// can be read by this user and SYSTEM only: it is a picture of their screen,
// and it lives only for its run: the run removes it when it ends, and the next
// run removes what a killed one left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/shared_names.h"

namespace saver {

using velmora::kUsualSnapshot;

// What stands where the snapshot would go.
enum class Occupant { Nothing, OurFile, OthersFile, Folder, Unknown };
// Only a place that is free or holds our own earlier snapshot is written: a
// picture of another user's screen is neither replaced nor read.
inline bool MayWrite(Occupant occupant) {
    return occupant == Occupant::Nothing || occupant == Occupant::OurFile;
}

// The descriptor of a file only its owner (and SYSTEM) may use, in SDDL.
std::wstring PrivateFileSddl(const std::wstring& userSid);
// The snapshot's place in the user's local application data folder.
std::wstring UserSnapshotFolder(const std::wstring& localAppData);
std::wstring UserSnapshotPath(const std::wstring& localAppData);

// The file system as the snapshot needs it; the Windows side calls the real
// functions, the tests a disk that fills up or holds locked files.
class Disk {
public:
    virtual ~Disk() = default;
    virtual Occupant OccupantOf(const std::wstring& path) = 0;
    virtual std::optional<std::wstring> LocalAppData() = 0;
    virtual void MakePrivateFolder(const std::wstring& path) = 0;
    // A new private file, open for writing; false when it cannot be made,
    // also when anything stands at its name already.
    virtual bool Create(const std::wstring& path) = 0;
    // Writes all of it to the open file, or returns false.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool Close() = 0;
    virtual bool Replace(const std::wstring& from, const std::wstring& to) = 0;
    virtual void Remove(const std::wstring& path) = 0;
    // A step that fails while a place is tried (making its folder, creating,
    // writing, closing, replacing) is held, not traced: a place that is refused
    // is no failure while another can be written. A removal's failure is traced
    // at once. Forgets what is held: another place is tried.
    virtual void ForgetFailures() = 0;
    // Traces once that no place could be written, ending at `path`: the first
    // failure held there, or, with none, that something else stands at it.
    virtual void TraceRefused(const std::wstring& path) = 0;
};

// What a snapshot is written as until it is whole.
constexpr wchar_t kPartSuffix[] = L".new";

// Writes beside the target and renames it into place when complete, so a
// half-written file never takes the snapshot's name (a full disk, a locked
// target); what was written is removed again on failure. The part-file is
// always one this run creates new.
bool WriteWhole(Disk& disk, const std::wstring& path, const std::uint8_t* bytes, std::size_t size);

// Removes what earlier runs left, then writes the bitmap file's bytes where
// this user's renderer will read them. Returns the path, or nothing when no
// place could be written; only then is a failure traced, one line for the
// last place tried.
std::optional<std::wstring> WriteSnapshot(Disk& disk, const std::uint8_t* bitmap, std::size_t size);

// Removes the snapshots and half-written files of ours that an earlier run
// left in either place (a run that was killed cannot remove its own). Another
// user's file is left alone.
void RemoveLeftovers(Disk& disk);

// Removes the snapshot this run wrote, at the end of the run.
void RemoveSnapshot(Disk& disk, const std::optional<std::wstring>& written);

// The file the renderer is to read: the one just written, or the null device,
// an empty file, when nothing could be written: the renderer then reads no
// picture and draws plain layers, never an older picture of anybody's desktop.
std::wstring RendererSnapshot(const std::optional<std::wstring>& written);

using velmora::kNoSnapshot;

// The real disk, for the run that makes it.
std::unique_ptr<Disk> NewWindowsDisk();

}  // namespace saver
