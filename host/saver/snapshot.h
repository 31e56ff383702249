// Where the snapshot goes. "C:\Velmora.bmp" first; where that cannot be
// written (a standard user cannot create files in the root of C: since Vista)
// or holds another user's picture, the user's own folder. A file we create
// can be read by this user and SYSTEM only: it is a picture of their screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

// The file system as the snapshot needs it; the Windows side calls the real
// functions, the tests a disk that fills up or holds locked files.
class Disk {
public:
    virtual ~Disk() = default;
    virtual Occupant OccupantOf(const std::wstring& path) = 0;
    virtual std::optional<std::wstring> LocalAppData() = 0;
    virtual void MakePrivateFolder(const std::wstring& path) = 0;
    // A new private file, open for writing; false when it cannot be made.
    virtual bool Create(const std::wstring& path) = 0;
    // Writes all of it to the open file, or returns false.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool Close() = 0;
    virtual bool Replace(const std::wstring& from, const std::wstring& to) = 0;
    virtual void Remove(const std::wstring& path) = 0;
};

// Writes beside the target and renames it into place when complete, so a
// half-written file never takes the snapshot's name (a full disk, a locked
// target); what was written is removed again on failure.
bool WriteWhole(Disk& disk, const std::wstring& path, const std::uint8_t* bytes, std::size_t size);

// Writes the bitmap file's bytes where this user's renderer will read them.
// Returns the path, or nothing when no place could be written.
std::optional<std::wstring> WriteSnapshot(Disk& disk, const std::uint8_t* bitmap, std::size_t size);

// The real disk of the running program.
Disk& WindowsDisk();

// The primary screen, copied straight into the bytes of a snapshot file (its
// headers, then the rows the copy fills in), so that they are written as they
// are, in one call: no conversion and no second copy of a screen-sized picture.
class ScreenCapture {
public:
    ScreenCapture() = default;
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;
    ~ScreenCapture();

    // Copies the screen's top-left width x height pixels; false when it cannot.
    bool Take(int width, int height);
    const std::uint8_t* Bytes() const;
    std::size_t Size() const { return size_; }

private:
    void Free();
    void* section_ = nullptr;  // memory shared by the file's bytes and the bitmap copied into
    void* view_ = nullptr;
    void* bitmap_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace saver
