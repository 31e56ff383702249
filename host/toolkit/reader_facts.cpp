#include "host/toolkit/reader_facts.h"

namespace tk::reader {
namespace {

Facts Of(Role role, const std::wstring& name, const std::wstring& defaultAction = {}) {
    Facts f;
    f.role = role;
    f.name = name;
    f.defaultAction = defaultAction;
    return f;
}

}  // namespace

Facts Dialog(const std::wstring& title, bool focused) {
    Facts f = Of(Role::Dialog, title);
    f.states.focused = focused;
    return f;
}

Facts Group(const std::wstring& name) { return Of(Role::Grouping, name); }

Facts PushButton(const std::wstring& caption, bool enabled, bool focused) {
    Facts f = Of(Role::PushButton, caption, L"Press");
    f.states.focusable = enabled;
    f.states.focused = focused;
    f.states.unavailable = !enabled;
    return f;
}

Facts RadioButton(const std::wstring& name, bool chosen) {
    Facts f = Of(Role::RadioButton, name, L"Check");
    f.states.checked = chosen;
    return f;
}

Facts Link(const std::wstring& text) {
    Facts f = Of(Role::Link, text, L"Jump");
    f.value = text;  // where it leads
    f.states.linked = true;
    return f;
}

Facts Text(const std::wstring& text) {
    Facts f = Of(Role::StaticText, text);
    f.states.readOnly = true;
    return f;
}

std::vector<Change> ChangesBetween(const Facts& before, const Facts& after) {
    std::vector<Change> changes;
    States withoutFocus = after.states;
    withoutFocus.focused = before.states.focused;
    if (withoutFocus != before.states) changes.push_back(Change::State);
    if (after.name != before.name) changes.push_back(Change::Name);
    if (after.value != before.value) changes.push_back(Change::Value);
    if (after.states.focused && !before.states.focused) changes.push_back(Change::Focus);
    return changes;
}

}  // namespace tk::reader
