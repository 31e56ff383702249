// What a screen reader is told of each kind of control and of its changes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/toolkit/reader_facts.h"

namespace tk::reader {
void PrintTo(Change c, std::ostream* os) {
    static const char* names[] = {"State", "Name", "Value", "Focus"};
    *os << names[int(c)];
}
}  // namespace tk::reader

namespace {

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
