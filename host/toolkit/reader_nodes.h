// What a window shows a screen reader or voice control, as a tree of nodes: a
// form lists its own in reading order, a control of our own with a window is
// one itself, and readers.h answers for them. Controls drawn on their
// container's window (labels, images) have no window a reader could ask, so
// their container's node speaks for them.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "host/toolkit/reader_facts.h"

namespace tk {

class ImageControl;
class Label;
class Windowed;

class ReaderNode {
public:
    virtual ~ReaderNode() = default;
    // What it is now; unused for a node with a window of its own, which answers for itself.
    virtual reader::Facts Facts() const { return {}; }
    virtual RECT ScreenRect() const = 0;
    // What its default action does. It runs on the window's thread once the
    // reader's call has returned, so that a reader never waits on what it
    // starts (a file chooser, the dialog's end).
    virtual void DefaultAction() {}
    // The nodes it holds (a group's members), drawn on the same window.
    virtual std::vector<ReaderNode*> Members() const { return {}; }
    // A control with a window of its own, which answers for itself.
    virtual HWND OwnWindow() const { return nullptr; }
};

// A label as the text it shows, or as a link whose action is a click on it.
class LabelNode final : public ReaderNode {
public:
    enum class Kind { Text, Link };
    explicit LabelNode(const Label& label, Kind kind = Kind::Text) : label_(label), kind_(kind) {}
    reader::Facts Facts() const override;
    RECT ScreenRect() const override;
    void DefaultAction() override;

private:
    const Label& label_;
    Kind kind_;
};

// One of several choices shown as a mark with its name beside it: a radio
// button named by the label, whose action is a press on the mark.
class ChoiceNode final : public ReaderNode {
public:
    ChoiceNode(const ImageControl& mark, const Label& name, std::function<bool()> chosen)
        : mark_(mark), name_(name), chosen_(std::move(chosen)) {}
    reader::Facts Facts() const override;
    RECT ScreenRect() const override;
    void DefaultAction() override;

private:
    const ImageControl& mark_;
    const Label& name_;
    std::function<bool()> chosen_;
};

// Nodes together under the label that heads them.
class GroupNode final : public ReaderNode {
public:
    GroupNode(const Label& heading, std::vector<ReaderNode*> members)
        : heading_(heading), members_(std::move(members)) {}
    reader::Facts Facts() const override;
    RECT ScreenRect() const override;  // around its members
    std::vector<ReaderNode*> Members() const override { return members_; }

private:
    const Label& heading_;
    std::vector<ReaderNode*> members_;
};

// A control with its own window, in its container's order.
class WindowNode final : public ReaderNode {
public:
    explicit WindowNode(const Windowed& control) : control_(control) {}
    RECT ScreenRect() const override;
    HWND OwnWindow() const override;

private:
    const Windowed& control_;
};

}  // namespace tk
