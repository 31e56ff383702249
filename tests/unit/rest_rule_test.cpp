#include "effect/rest_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace effect;

// One thing the renderer is told: the console display's state, its own
// session's display's, a session change, or its window minimised (1) or
// restored (0).
struct Told {
    enum Kind { Display, SessionDisplay, Session, Minimised } kind;
    std::uint32_t value;
};

void Tell(Audience& audience, const Told& told) {
    switch (told.kind) {
        case Told::Display: return audience.ConsoleDisplayChanged(told.value);
        case Told::SessionDisplay: return audience.SessionDisplayChanged(told.value);
        case Told::Session: return audience.SessionChanged(told.value);
        case Told::Minimised: return audience.Minimised(told.value != 0);
    }
}

constexpr Told Off{Told::Display, kDisplayOff}, On{Told::Display, kDisplayOn},
    Dimmed{Told::Display, kDisplayDimmed};
constexpr Told SessionOff{Told::SessionDisplay, kDisplayOff}, SessionOn{Told::SessionDisplay, kDisplayOn},
    SessionDimmed{Told::SessionDisplay, kDisplayDimmed};
constexpr Told Lock{Told::Session, kSessionLock}, Unlock{Told::Session, kSessionUnlock};
constexpr Told ConsoleOut{Told::Session, kConsoleDisconnect}, ConsoleIn{Told::Session, kConsoleConnect};
constexpr Told RemoteOut{Told::Session, kRemoteDisconnect}, RemoteIn{Told::Session, kRemoteConnect};
constexpr Told Minimise{Told::Minimised, 1}, Restore{Told::Minimised, 0};

struct Case {
    const char* what;
    std::vector<Told> told;
    bool resting;
};

const Case kCases[] = {
    {"nothing told: somebody watches", {}, false},
    // Each state alone, and its end.
    {"display off", {Off}, true},
    {"display off, then on", {Off, On}, false},
    {"display dimmed is still seen", {Dimmed}, false},
    {"display dimmed after off", {Off, Dimmed}, false},
    {"display in a state not known is taken as on", {Off, {Told::Display, 7}}, false},
    // The session's own display, where the system tells it, counts instead of the console's.
    {"session's display off", {SessionOff}, true},
    {"session's display off, then on", {SessionOff, SessionOn}, false},
    {"session's display dimmed is still seen", {SessionOff, SessionDimmed}, false},
    {"session's display in a state not known is taken as on", {SessionOff, {Told::SessionDisplay, 7}}, false},
    {"remote session watched while the console is off", {SessionOn, Off}, false},
    {"console off before the session's display is told", {Off, SessionOn}, false},
    {"session's display off while the console is on", {On, SessionOff}, true},
    {"console on again while the session's display is off", {SessionOff, Off, On}, true},
    {"session locked", {Lock}, true},
    {"session locked, then unlocked", {Lock, Unlock}, false},
    {"console disconnected", {ConsoleOut}, true},
    {"console disconnected, then connected", {ConsoleOut, ConsoleIn}, false},
    {"remote disconnected", {RemoteOut}, true},
    {"remote disconnected, then connected", {RemoteOut, RemoteIn}, false},
    {"console left, taken up remotely", {ConsoleOut, RemoteIn}, false},
    {"remote left, taken up at the console", {RemoteOut, ConsoleIn}, false},
    {"minimised", {Minimise}, true},
    {"minimised, then restored", {Minimise, Restore}, false},
    // Combinations: resting lasts until every reason has ended.
    {"unlocked while minimised", {Minimise, Lock, Unlock}, true},
    {"restored while locked", {Lock, Minimise, Restore}, true},
    {"display on while locked", {Lock, Off, On}, true},
    {"unlocked while the display is off", {Off, Lock, Unlock}, true},
    {"display dimmed while minimised", {Minimise, Dimmed}, true},
    {"connected again but still locked", {Lock, ConsoleOut, ConsoleIn}, true},
    {"unlocked but still disconnected", {ConsoleOut, Lock, Unlock}, true},
    {"every reason ended", {Off, Lock, RemoteOut, Minimise, On, RemoteIn, Unlock, Restore}, false},
    // Told twice, or told an end that never began.
    {"locked twice, unlocked once", {Lock, Lock, Unlock}, false},
    {"unlocked without a lock", {Unlock}, false},
    {"restored without a minimise", {Restore}, false},
    // Session changes that say nothing about who sees the screen.
    {"logon, logoff, remote control", {{Told::Session, kSessionLogon}, {Told::Session, kSessionLogoff},
                                       {Told::Session, 0x9}},
     false},
    {"logoff while locked keeps the rest", {Lock, {Told::Session, kSessionLogoff}}, true},
};

TEST(RestTest, DrawsOnlyWhileSomebodyCanSeeIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Audience audience;
        for (const Told& told : c.told) Tell(audience, told);
        EXPECT_EQ(audience.Resting(), c.resting);
    }
}

}  // namespace
