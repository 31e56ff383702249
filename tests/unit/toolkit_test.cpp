// The toolkit's window-free rules: what a message loop does with GetMessage's
// result, which DPI awareness a window is made under to live in another, and
// what a screen reader is told of each kind of control and of its changes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/toolkit/awareness.h"
#include "host/toolkit/loop_turn.h"
#include "host/toolkit/reader_facts.h"

namespace tk::reader {
void PrintTo(Change c, std::ostream* os) {
    static const char* names[] = {"State", "Name", "Value", "Focus"};
    *os << names[int(c)];
}
}  // namespace tk::reader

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

// The system's calls as a window of one awareness and a thread of another see them.
class FakeAwareness final : public tk::AwarenessCalls {
public:
    bool present = true;
    bool refused = false;  // the thread's awareness cannot be set
    Context thread = "the thread's own";
    std::vector<std::string> calls;

    bool Present() override { return present; }
    Context OfWindow(Window window) override {
        calls.push_back("of window");
        return window == kBox ? kBoxAwareness : nullptr;
    }
    Context SetForThread(Context context) override {
        calls.push_back(std::string("set ") + static_cast<const char*>(context));
        if (refused) return nullptr;
        const Context before = thread;
        thread = context;
        return before;
    }

    static constexpr Window kBox = "the box";
    static constexpr Context kBoxAwareness = "the box's";
};

TEST(ToolkitTest, AWindowIsMadeUnderTheAwarenessOfTheWindowItGoesInto) {
    FakeAwareness system;
    {
        const tk::AwarenessLike box(system, FakeAwareness::kBox);
        EXPECT_STREQ(static_cast<const char*>(system.thread), "the box's") << "while the window is made";
    }
    EXPECT_STREQ(static_cast<const char*>(system.thread), "the thread's own") << "afterwards";
    EXPECT_EQ(system.calls, (std::vector<std::string>{"of window", "set the box's", "set the thread's own"}));
}

TEST(ToolkitTest, WhereTheAwarenessCannotBeToldTheThreadKeepsItsOwn) {
    const struct {
        const char* name;
        bool present;
        bool refused;
        const void* parent;
        std::vector<std::string> calls;
    } cases[] = {
        // Before Windows 10 version 1607: neither call, one awareness for the process.
        {"an older Windows", false, false, FakeAwareness::kBox, {}},
        {"a handle that names no window", true, false, "no window", {"of window"}},
        {"the system refuses the box's awareness", true, true, FakeAwareness::kBox,
         {"of window", "set the box's"}},  // and nothing to give back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAwareness system;
        system.present = c.present;
        system.refused = c.refused;
        { const tk::AwarenessLike box(system, c.parent); }
        EXPECT_EQ(system.calls, c.calls);
        EXPECT_STREQ(static_cast<const char*>(system.thread), "the thread's own");
    }
}

// What each kind of control tells a reader, as the system's own controls of
// that kind tell it: the role, the name, the states and the default action.
TEST(ToolkitTest, WhatAReaderIsToldOfEachKindOfControl) {
    using namespace tk::reader;
    auto states = [](bool focusable, bool focused, bool unavailable, bool checked, bool linked, bool readOnly) {
        States s;
        s.focusable = focusable;
        s.focused = focused;
        s.unavailable = unavailable;
        s.checked = checked;
        s.linked = linked;
        s.readOnly = readOnly;
        return s;
    };
    const struct {
        const char* what;
        Facts facts;
        Role role;
        std::wstring name, value;
        States states;
        std::wstring action;
    } rows[] = {
        {"the dialog", Dialog(L"<Velmora>", false), Role::Dialog, L"<Velmora>", L"", {}, L""},
        {"the dialog with the keys", Dialog(L"<Velmora>", true), Role::Dialog, L"<Velmora>", L"",
         states(false, true, false, false, false, false), L""},
        {"a group", Group(L"BGM"), Role::Grouping, L"BGM", L"", {}, L""},
        {"a button", PushButton(L"設定", true, false), Role::PushButton, L"設定", L"",
         states(true, false, false, false, false, false), L"Press"},
        {"the focused button", PushButton(L"設定", true, true), Role::PushButton, L"設定", L"",
         states(true, true, false, false, false, false), L"Press"},
        // Disabled, it takes no focus, and keeps its action, which then does nothing.
        {"a disabled button", PushButton(L"...", false, false), Role::PushButton, L"...", L"",
         states(false, false, true, false, false, false), L"Press"},
        {"a choice", RadioButton(L"なし", false), Role::RadioButton, L"なし", L"", {}, L"Check"},
        {"the chosen choice", RadioButton(L"なし", true), Role::RadioButton, L"なし", L"",
         states(false, false, false, true, false, false), L"Check"},
        {"a link", Link(L"https://velmora.example/"), Role::Link, L"https://velmora.example/",
         L"https://velmora.example/", states(false, false, false, false, true, false), L"Jump"},
        {"a text", Text(L"曲目をﾘﾋﾟｰﾄ"), Role::StaticText, L"曲目をﾘﾋﾟｰﾄ", L"",
         states(false, false, false, false, false, true), L""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(int(r.facts.role), int(r.role));
        EXPECT_EQ(r.facts.name, r.name);
        EXPECT_EQ(r.facts.value, r.value);
        EXPECT_TRUE(r.facts.states == r.states);
        EXPECT_EQ(r.facts.defaultAction, r.action);
    }
}

// What a reader is told when an object's facts change: the focus only as it
// arrives (the object that takes it tells of its leaving), the other states,
// the name and the value each with their own notice, the focus last.
TEST(ToolkitTest, WhichNoticesAChangeSends) {
    using namespace tk::reader;
    using C = std::vector<Change>;
    const Facts button = PushButton(L"...", true, false);
    Facts renamed = Link(L"a");
    renamed.name = L"b";
    Facts revalued = Link(L"a");
    revalued.value = L"b";
    const struct {
        const char* what;
        Facts before, after;
        C changes;
    } rows[] = {
        {"nothing changed", button, button, {}},
        {"the focus arrives", button, PushButton(L"...", true, true), {Change::Focus}},
        {"the focus leaves", PushButton(L"...", true, true), button, {}},
        {"turned off", button, PushButton(L"...", false, false), {Change::State}},
        {"turned off as it loses the focus", PushButton(L"...", true, true), PushButton(L"...", false, false),
         {Change::State}},
        {"turned on and focused at once", PushButton(L"...", false, false), PushButton(L"...", true, true),
         {Change::State, Change::Focus}},
        {"a choice made", RadioButton(L"なし", false), RadioButton(L"なし", true), {Change::State}},
        {"a new path", Text(L"C:\\a.mp3"), Text(L"C:\\b.mp3"), {Change::Name}},
        {"a new name", Link(L"a"), renamed, {Change::Name}},
        {"a new value", Link(L"a"), revalued, {Change::Value}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ChangesBetween(r.before, r.after), r.changes);
    }
}

}  // namespace
