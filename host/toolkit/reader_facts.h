// What a screen reader or voice control is told of a control, without a
// window: its role, name, value, states and default action, as the system's
// own controls of that kind tell them, and which notices a change of them
// raises. The Windows side (readers.h) turns these into the accessibility
// interface's numbers and calls. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace tk::reader {

enum class Role { Dialog, Grouping, PushButton, RadioButton, Link, StaticText };

struct States {
    bool focusable = false;
    bool focused = false;
    bool unavailable = false;  // disabled
    bool checked = false;
    bool linked = false;
    bool readOnly = false;
    bool operator==(const States& o) const {
        return focusable == o.focusable && focused == o.focused && unavailable == o.unavailable &&
               checked == o.checked && linked == o.linked && readOnly == o.readOnly;
    }
    bool operator!=(const States& o) const { return !(*this == o); }
};

struct Facts {
    Role role = Role::StaticText;
    std::wstring name;
    std::wstring value;
    States states;
    std::wstring defaultAction;  // empty: it has none
    bool operator==(const Facts& o) const {
        return role == o.role && name == o.name && value == o.value && states == o.states &&
               defaultAction == o.defaultAction;
    }
};

// Each kind of thing the toolkit shows, as its facts.
Facts Dialog(const std::wstring& title, bool focused);
Facts Group(const std::wstring& name);
// A button keeps its action while disabled, as the system's do; the action then does nothing.
Facts PushButton(const std::wstring& caption, bool enabled, bool focused);
// A choice of several, named by the text beside its mark; it takes no focus.
Facts RadioButton(const std::wstring& name, bool chosen);
Facts Link(const std::wstring& text);
Facts Text(const std::wstring& text);

// The notices a reader is sent when an object's facts change from `before` to
// `after`, in the order they go: a state (other than the focus), the name,
// the value, and last the focus arriving. The focus leaving is told by the
// object that gets it.
enum class Change { State, Name, Value, Focus };
std::vector<Change> ChangesBetween(const Facts& before, const Facts& after);

}  // namespace tk::reader
