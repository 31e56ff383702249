#include "reader_facts.h"

namespace tk::reader {

Facts Dialog(const std::wstring& title, bool focused) {
    Facts f;
    f.role = Role::Dialog;
    f.name = title;
    f.states.focused = focused;
    return f;
}

Facts Group(const std::wstring& name) {
    Facts f;
    f.role = Role::Grouping;
    f.name = name;
    return f;
}

Facts PushButton(const std::wstring& caption, bool enabled, bool focused) {
    Facts f;
    f.role = Role::PushButton;
    f.name = caption;
    f.states.focusable = enabled;
    f.states.focused = focused;
    f.states.unavailable = !enabled;
    f.defaultAction = L"Press";
    return f;
}

Facts RadioButton(const std::wstring& name, bool chosen) {
    Facts f;
    f.role = Role::RadioButton;
    f.name = name;
    f.states.checked = chosen;
    f.defaultAction = L"Check";
    return f;
}

Facts Link(const std::wstring& text) {
    Facts f;
    f.role = Role::Link;
    f.name = text;
    f.value = text;  // where it leads
    f.states.linked = true;
    f.defaultAction = L"Jump";
    return f;
}

Facts Text(const std::wstring& text) {
    Facts f;
    f.role = Role::StaticText;
    f.name = text;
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
