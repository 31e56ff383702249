// Where the snapshot may go, and the descriptor of the files the host creates.
#include "host/saver/snapshot.h"

#include <gtest/gtest.h>

namespace {

using saver::Occupant;

TEST(SnapshotTest, OnlyAFreePlaceOrOurOwnFileIsWritten) {
    EXPECT_TRUE(saver::MayWrite(Occupant::Nothing));
    EXPECT_TRUE(saver::MayWrite(Occupant::OurFile));
    EXPECT_FALSE(saver::MayWrite(Occupant::OthersFile)) << "another user's screen stays theirs";
    EXPECT_FALSE(saver::MayWrite(Occupant::Folder));
    EXPECT_FALSE(saver::MayWrite(Occupant::Unknown));
}

TEST(SnapshotTest, PrivateDescriptorAndPlace) {
    EXPECT_EQ(saver::PrivateFileSddl(L"S-1-5-21-1-2-3-1001"),
              L"O:S-1-5-21-1-2-3-1001D:P(A;;FA;;;S-1-5-21-1-2-3-1001)(A;;FA;;;SY)");
    EXPECT_EQ(saver::UserSnapshotPath(L"C:\\Users\\\x0418\x0432\x0430\x043D\\AppData\\Local"),
              L"C:\\Users\\\x0418\x0432\x0430\x043D\\AppData\\Local\\Velmora\\Velmora.bmp");
}

}  // namespace
