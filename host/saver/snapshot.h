// Where the snapshot goes. "C:\Velmora.bmp" first; where that cannot be
// written (a standard user cannot create files in the root of C: since Vista)
// or holds another user's picture, the user's own folder. A file we create
// can be read by this user and SYSTEM only: it is a picture of their screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saver {

constexpr wchar_t kUsualSnapshot[] = L"C:\\Velmora.bmp";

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

// Writes the bitmap where this user's renderer will read it, whole or not at
// all: a half-written file never takes the snapshot's name. Returns the path,
// or nothing when no place could be written.
std::optional<std::wstring> WriteSnapshot(const std::vector<std::uint8_t>& bitmap);

}  // namespace saver
