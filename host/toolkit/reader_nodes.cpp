#include "host/toolkit/reader_nodes.h"

#include "host/toolkit/controls.h"

namespace tk {
namespace {

RECT Around(RECT a, const RECT& b) {
    if (IsRectEmpty(&a)) return b;
    if (IsRectEmpty(&b)) return a;
    UnionRect(&a, &a, &b);
    return a;
}

}  // namespace

reader::Facts LabelNode::Facts() const {
    return kind_ == Kind::Link ? reader::Link(label_.Caption()) : reader::Text(label_.Caption());
}

RECT LabelNode::ScreenRect() const { return label_.ScreenRect(); }

void LabelNode::DefaultAction() {
    if (kind_ == Kind::Link && label_.Click) label_.Click();
}

reader::Facts ChoiceNode::Facts() const { return reader::RadioButton(name_.Caption(), chosen_()); }

RECT ChoiceNode::ScreenRect() const { return Around(mark_.ScreenRect(), name_.ScreenRect()); }

void ChoiceNode::DefaultAction() {
    // A press of the left button on the mark, as the mouse gives it.
    if (mark_.MouseDown) mark_.MouseDown(1, 0, 0, 0);
}

reader::Facts GroupNode::Facts() const { return reader::Group(heading_.Caption()); }

RECT GroupNode::ScreenRect() const {
    RECT r = heading_.ScreenRect();
    for (ReaderNode* member : members_) r = Around(r, member->ScreenRect());
    return r;
}

RECT WindowNode::ScreenRect() const { return control_.ScreenRect(); }

HWND WindowNode::OwnWindow() const { return control_.hWnd(); }

}  // namespace tk
