#include "effect/run_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace effect {

// A failure names the states.
void PrintTo(RunState state, std::ostream* out) {
    constexpr const char* kNames[] = {"setting up", "drawing", "resting", "ending"};
    *out << kNames[int(state)];
}

}  // namespace effect

namespace {

using effect::RunEvent;
using effect::RunState;
using effect::RunStates;

constexpr RunEvent SetUp = RunEvent::kSetUpDone, RestBegan = RunEvent::kRestBegan,
                   RestEnded = RunEvent::kRestEnded, Ended = RunEvent::kEnded;
constexpr RunState Drawing = RunState::kDrawing, Resting = RunState::kResting, Ending = RunState::kEnding;

struct Case {
    const char* what;
    std::vector<RunEvent> events;
    std::vector<RunState> entered;  // in order: what the renderer does on each entry
};

const Case kCases[] = {
    {"set up: drawing", {SetUp}, {Drawing}},
    {"a rest and its end", {SetUp, RestBegan, RestEnded}, {Drawing, Resting, Drawing}},
    {"a rest told twice is entered once", {SetUp, RestBegan, RestBegan}, {Drawing, Resting}},
    {"the end of a rest never begun changes nothing", {SetUp, RestEnded}, {Drawing}},
    // The set-up is not cut short by a rest: it rests once it is done.
    {"a rest told while setting up begins with the run", {RestBegan, SetUp}, {Resting}},
    {"a rest over while setting up is forgotten", {RestBegan, RestEnded, SetUp}, {Drawing}},
    {"ended while setting up", {Ended, SetUp}, {Ending}},
    {"ended while drawing", {SetUp, Ended}, {Drawing, Ending}},
    {"ended while resting, then woken", {SetUp, RestBegan, Ended, RestEnded}, {Drawing, Resting, Ending}},
    {"ended twice is ended once", {SetUp, Ended, Ended}, {Drawing, Ending}},
    {"set up twice is set up once", {SetUp, SetUp}, {Drawing}},
};

TEST(RunStateTest, EveryStateIsEnteredByItsEvents) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunStates run;
        EXPECT_EQ(run.Current(), RunState::kSettingUp);
        std::vector<RunState> entered;
        for (RunEvent event : c.events)
            if (const std::optional<RunState> state = run.On(event)) entered.push_back(*state);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(run.Current(), c.entered.back());
        EXPECT_EQ(run.Running(), c.entered.back() == Drawing || c.entered.back() == Resting);
    }
}

}  // namespace
