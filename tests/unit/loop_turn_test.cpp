// What a message loop does with GetMessage's result.
#include <gtest/gtest.h>

#include "host/toolkit/loop_turn.h"

namespace {

TEST(ToolkitTest, ALoopStopsAtTheQuitMessageAndWhenNoMessageCanBeRead) {
    const struct { int got; tk::Turn turn; } cases[] = {
        {1, tk::Turn::Dispatch},
        {7, tk::Turn::Dispatch},  // any other nonzero value is a message too
        {0, tk::Turn::Quit},
        {-1, tk::Turn::Failed},   // nothing was filled in
    };
    for (const auto& c : cases) EXPECT_EQ(tk::TurnFor(c.got), c.turn) << c.got;
}

}  // namespace
