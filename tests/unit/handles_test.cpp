// The handle owner gives each handle back exactly once, whatever moves and
// resets it goes through.
#include "common/handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> closed;

struct FakeTraits {
    using Handle = int;
    static Handle Empty() { return -1; }
    static void Close(Handle h) { closed.push_back(h); }
};
using Owner = win::Unique<FakeTraits>;

class HandlesTest : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

TEST_F(HandlesTest, EachHandleIsGivenBackOnceThroughMovesAndResets) {
    {
        Owner a(1);
        Owner b(std::move(a));           // a gives nothing back: b holds 1 now
        EXPECT_FALSE(a);
        Owner c(2);
        c = std::move(b);                // c gives back 2, takes 1
        EXPECT_EQ(closed, std::vector<int>({2}));
        Owner& same = c;
        c = std::move(same);             // moving onto itself keeps the handle
        EXPECT_EQ(c.Get(), 1);
        c.Reset(3);                      // gives back 1
        Owner empty;
        empty.Reset();                   // nothing held, nothing given back
        Owner d(4);
        EXPECT_EQ(d.Release(), 4);       // handed over: d's end gives back nothing
    }
    EXPECT_EQ(closed, std::vector<int>({2, 1, 3}));
}

TEST_F(HandlesTest, AnOutParameterFillsTheOwnerAfterWhatItHeldIsGivenBack) {
    {
        Owner owner(5);
        int* slot = owner.Put();         // gives back 5 before the call fills the slot
        EXPECT_EQ(closed, std::vector<int>({5}));
        EXPECT_EQ(*slot, -1);
        *slot = 6;                       // as a call such as OpenProcessToken does
        EXPECT_EQ(owner.Get(), 6);
    }
    EXPECT_EQ(closed, std::vector<int>({5, 6}));
}

}  // namespace
