// Where the snapshot goes and how it is written, on a simulated disk that can
// fill up, hold locked files and files of other users.
#include "host/saver/snapshot_rule.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using saver::Occupant;

const std::wstring kLocal = L"C:\\Users\\\x0418\x0432\x0430\x043D\\AppData\\Local";
const std::wstring kUserSnapshot = kLocal + L"\\Velmora\\Velmora.bmp";

class FakeDisk final : public saver::Disk {
public:
    std::map<std::wstring, std::vector<std::uint8_t>> files;
    std::map<std::wstring, Occupant> occupants;  // anything not listed: ours, or nothing
    std::set<std::wstring> unwritableFolders, locked;
    std::size_t spaceLeft = 1 << 30;
    std::set<std::wstring> folders;
    std::optional<std::wstring> localAppData = kLocal;

    // A file that is not ours (or whose owner cannot be told), with contents.
    void Occupy(const std::wstring& path, Occupant occupant) {
        occupants[path] = occupant;
        files[path] = {0x07, 0x07, 0x07};
    }

    Occupant OccupantOf(const std::wstring& path) override {
        if (occupants.count(path)) return occupants[path];
        return files.count(path) ? Occupant::OurFile : Occupant::Nothing;
    }
    std::optional<std::wstring> LocalAppData() override { return localAppData; }
    void MakePrivateFolder(const std::wstring& path) override { folders.insert(path); }
    bool Create(const std::wstring& path) override {
        for (const auto& folder : unwritableFolders)
            if (path.rfind(folder, 0) == 0) return Fail(L"create " + path);
        open_ = path;
        files[path].clear();
        return true;
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        const std::size_t fits = std::min(size, spaceLeft);
        files[open_].insert(files[open_].end(), data, data + fits);
        spaceLeft -= fits;
        return fits == size || Fail(L"write " + open_);
    }
    bool Close() override { return true; }
    bool Replace(const std::wstring& from, const std::wstring& to) override {
        if (locked.count(to)) return Fail(L"replace " + to);
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    void Remove(const std::wstring& path) override {
        if (!locked.count(path)) files.erase(path);
    }
    // The log's lines: what is held is written only when no place could be.
    std::vector<std::wstring> traced;
    void ForgetFailures() override { held_.clear(); }
    void TraceRefused(const std::wstring& path) override {
        traced.push_back(held_.empty() ? L"write " + path + L": something else stands there" : held_);
        held_.clear();
    }

private:
    bool Fail(const std::wstring& step) {
        if (held_.empty()) held_ = step;
        return false;
    }
    std::wstring open_;
    std::wstring held_;
};

const std::vector<std::uint8_t> kPicture(1000, 0x42);
const std::vector<std::uint8_t> kOld(10, 0x01);

const std::wstring kUsual = saver::kUsualSnapshot;

// Where a run writes its snapshot on each disk, what the renderer is told to
// read, and what the log says.
struct PlaceCase {
    const char* name;
    void (*arrange)(FakeDisk&);
    std::optional<std::wstring> written;
    std::wstring read;
    std::vector<std::wstring> traced;  // the log: nothing while any place can be written
};
const PlaceCase kPlaces[] = {
    {"the kUsual place", [](FakeDisk&) {}, kUsual, kUsual, {}},
    {"our own earlier snapshot is replaced", [](FakeDisk& d) { d.files[saver::kUsualSnapshot] = kOld; },
     kUsual, kUsual, {}},
    {"C:\\ cannot be written", [](FakeDisk& d) { d.unwritableFolders = {L"C:\\Velmora"}; }, kUserSnapshot,
     kUserSnapshot, {}},
    {"a folder stands there", [](FakeDisk& d) { d.occupants[saver::kUsualSnapshot] = Occupant::Folder; },
     kUserSnapshot, kUserSnapshot, {}},
    {"another user's snapshot is left alone",
     [](FakeDisk& d) { d.Occupy(saver::kUsualSnapshot, Occupant::OthersFile); }, kUserSnapshot,
     kUserSnapshot, {}},
    {"another user's part-file beside the kUsual place is left alone",
     [](FakeDisk& d) {
         d.files[saver::kUsualSnapshot + std::wstring(L".new")] = kOld;
         d.occupants[saver::kUsualSnapshot + std::wstring(L".new")] = Occupant::OthersFile;
     },
     kUserSnapshot, kUserSnapshot, {}},
    {"the kUsual file is locked by another program",
     [](FakeDisk& d) {
         d.files[saver::kUsualSnapshot] = kOld;
         d.locked = {saver::kUsualSnapshot};
     },
     kUserSnapshot, kUserSnapshot, {}},

    {"our snapshot left in the user's folder by a killed run is removed",
     [](FakeDisk& d) {
         d.files[kUserSnapshot] = kOld;
         d.files[kUserSnapshot + L".new"] = kOld;
     },
     kUsual, kUsual, {}},
    {"our half-written file left in the kUsual place by a killed run is removed",
     [](FakeDisk& d) { d.files[saver::kUsualSnapshot + std::wstring(L".new")] = kOld; }, kUsual, kUsual, {}},

    // Nowhere to write: the renderer gets no picture, never an older one.
    {"nowhere to write", [](FakeDisk& d) { d.unwritableFolders = {L"C:\\"}; }, std::nullopt,
     saver::kNoSnapshot, {L"create " + kUserSnapshot + L".new"}},
    {"nowhere to write, our old snapshot is removed, not shown",
     [](FakeDisk& d) {
         d.unwritableFolders = {L"C:\\"};
         d.files[saver::kUsualSnapshot] = kOld;
         d.files[kUserSnapshot] = kOld;
     },
     std::nullopt, saver::kNoSnapshot, {L"create " + kUserSnapshot + L".new"}},
    {"nowhere to write, another user's snapshot in the kUsual place",
     [](FakeDisk& d) {
         d.unwritableFolders = {L"C:\\"};
         d.Occupy(saver::kUsualSnapshot, Occupant::OthersFile);
     },
     std::nullopt, saver::kNoSnapshot, {L"create " + kUserSnapshot + L".new"}},
    {"nowhere to write, an owner that cannot be told",
     [](FakeDisk& d) {
         d.unwritableFolders = {L"C:\\"};
         d.Occupy(saver::kUsualSnapshot, Occupant::Unknown);
     },
     std::nullopt, saver::kNoSnapshot, {L"create " + kUserSnapshot + L".new"}},
    {"nowhere to write, and no folder of the user's own",
     [](FakeDisk& d) {
         d.unwritableFolders = {L"C:\\"};
         d.localAppData = std::nullopt;
     },
     std::nullopt, saver::kNoSnapshot, {L"create C:\\Velmora.bmp.new"}},
    {"nowhere to write, something else in both places",
     [](FakeDisk& d) {
         d.Occupy(saver::kUsualSnapshot, Occupant::OthersFile);
         d.occupants[kUserSnapshot] = Occupant::Folder;
     },
     std::nullopt, saver::kNoSnapshot, {L"write " + kUserSnapshot + L": something else stands there"}},
};

TEST(SnapshotTest, WhereItGoesAndWhatTheRendererReads) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.name);
        FakeDisk disk;
        c.arrange(disk);
        // What is not ours (another user's, or a file whose owner cannot be
        // told) stays as it was, and so does what another program holds open.
        auto others = disk.files;
        for (const auto& [path, bytes] : disk.files)
            if (disk.OccupantOf(path) == Occupant::OurFile && !disk.locked.count(path)) others.erase(path);

        const auto written = saver::WriteSnapshot(disk, kPicture.data(), kPicture.size());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(saver::RendererSnapshot(written), c.read);
        EXPECT_EQ(disk.traced, c.traced);
        auto during = others;
        if (c.written) during[*c.written] = kPicture;
        EXPECT_EQ(disk.files, during) << "during the run: this run's snapshot, and nothing older of ours";

        saver::RemoveSnapshot(disk, written);
        EXPECT_EQ(disk.files, others) << "after the run: nothing of ours";
    }
}

TEST(SnapshotTest, AFullDiskLeavesNothingHalfWritten) {
    FakeDisk disk;
    disk.files[saver::kUsualSnapshot] = kOld;
    disk.spaceLeft = 600;  // room for part of one picture
    EXPECT_EQ(saver::WriteSnapshot(disk, kPicture.data(), kPicture.size()), std::nullopt);
    EXPECT_TRUE(disk.files.empty()) << "no part-written file anywhere, and no older picture";
    EXPECT_EQ(disk.traced, std::vector<std::wstring>{L"write " + kUserSnapshot + L".new"}) << "the last place's";
}

TEST(SnapshotTest, PrivateDescriptor) {
    EXPECT_EQ(saver::PrivateFileSddl(L"S-1-5-21-1-2-3-1001"),
              L"O:S-1-5-21-1-2-3-1001D:P(A;;FA;;;S-1-5-21-1-2-3-1001)(A;;FA;;;SY)");
}

}  // namespace
