// The button without a window: its state machine, its drawing steps and its
// saved properties, on a face that records what would reach the screen.
#include "host/button/command_rule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace button {
void PrintTo(const Box& b, std::ostream* os) {
    *os << "{" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << "}";
}
void PrintTo(const PlainLook& p, std::ostream* os) {
    *os << "{face " << int(p.face) << ", frame " << int(p.frame) << ", caption " << int(p.caption) << ", "
        << p.frameWidth << " px, " << (p.focusRectangle ? "focus rectangle" : "no focus rectangle") << "}";
}
}  // namespace button

namespace {

using namespace button;

std::string Name(Look look) {
    static const char* names[] = {"Normal", "HighLight", "Pressed", "Disable", "HighLightSelect", "Selected"};
    return names[int(look)];
}

class RecordingFace final : public Face {
public:
    double width = 1155, height = 375;  // twips, 15 twips a pixel
    Under under = Under::OtherWindow;
    std::vector<std::string> looks;  // one entry per drawing: the look of its pieces
    std::vector<std::string> calls;  // setters, in order
    std::vector<Piece> pieces;       // of the last drawing
    TriVertex vertices[2];
    GradientRect mesh;
    int clicks = 0, refreshes = 0;
    unsigned watchInterval = 0;
    std::wstring caption = L"Command";
    tk::FontSpec font{L"Surface", 9.75, 400, 128};
    std::uint32_t colour = 0;
    std::int16_t backStyle = 1;
    bool captionEnabled = true;
    double captionTop = -1;
    bool highContrast = false;
    std::vector<PlainLook> plain;  // each drawing under a high-contrast theme

    double WidthTwips() const override { return width; }
    double HeightTwips() const override { return height; }
    int PixelWidth() const override { return int(width / 15); }
    int PixelHeight() const override { return int(height / 15); }
    void ClearFace() override { pieces.clear(); }
    void FillGradient(const TriVertex (&v)[2], const GradientRect& m) override {
        vertices[0] = v[0];
        vertices[1] = v[1];
        mesh = m;
    }
    void PaintLook(Look look, const Piece& piece) override {
        if (pieces.empty()) looks.push_back(Name(look));
        pieces.push_back(piece);
    }
    void RefreshFace() override { ++refreshes; }
    bool HighContrast() const override { return highContrast; }
    void PaintPlain(const PlainLook& look) override {
        looks.push_back("plain");
        plain.push_back(look);
    }
    double CaptionHeight() const override { return 195; }
    void PlaceCaption(double top, double, double) override { captionTop = top; }
    void SetCaptionEnabled(bool e) override { captionEnabled = e; }
    std::uint32_t CaptionColour() const override { return colour; }
    void SetCaptionColour(std::uint32_t c) override {
        colour = c;
        calls.push_back("colour");
    }
    std::wstring CaptionText() const override { return caption; }
    void SetCaptionText(const std::wstring& c) override {
        caption = c;
        calls.push_back("caption");
    }
    tk::FontSpec CaptionFont() const override { return font; }
    void SetCaptionFont(const tk::FontSpec& f) override {
        font = f;
        calls.push_back("font");
    }
    tk::FontSpec ContainerFont() const override { return {L"Ambient", 9, 400, 0}; }
    std::int16_t FaceBackStyle() const override { return backStyle; }
    void SetFaceBackStyle(std::int16_t s) override {
        backStyle = s;
        calls.push_back("backstyle");
    }
    void PropertyChanged(const char* name) override { calls.push_back(std::string("changed ") + name); }
    void StartPointerWatch(unsigned ms) override { watchInterval = ms; }
    Under WindowUnderPointer() const override { return under; }
    void RaiseClick() override { ++clicks; }
};

// A button as the dialog has it: loaded from saved properties (so enabled),
// then brought into a state through the notices a user would cause.
struct Button {
    RecordingFace surface;
    CommandModel model{surface};
    explicit Button(ButtonState state) {
        model.ReadProperties(tk::PropertyBag{{"Caption", std::wstring(L"OK")}});
        if (state != StateNone) model.Initialize();
        if (state == StateHot || state == StateFocusedHot) model.MouseMove(0);
        if (state == StateFocused || state == StateFocusedHot) model.GotFocus();
        if (state == StateFocusedHot && model.State() != StateFocusedHot) model.MouseMove(0);
        EXPECT_EQ(model.State(), state);
        surface.looks.clear();
        surface.clicks = 0;
    }
};

enum class Notice { Initialize, Move, MoveLeftHeld, LeftDown, RightDown, LeftUp, RightUp,
                    GotFocus, LostFocus, TickAway, TickOverOwn, TickOverContainer };

void Apply(Button& b, Notice n) {
    switch (n) {
        case Notice::Initialize: b.model.Initialize(); break;
        case Notice::Move: b.model.MouseMove(0); break;
        case Notice::MoveLeftHeld:
            b.model.MouseDown(1);
            b.surface.looks.clear();
            b.model.MouseMove(1);
            break;
        case Notice::LeftDown: b.model.MouseDown(1); break;
        case Notice::RightDown: b.model.MouseDown(2); break;
        case Notice::LeftUp: b.model.MouseUp(1); break;
        case Notice::RightUp: b.model.MouseUp(2); break;
        case Notice::GotFocus: b.model.GotFocus(); break;
        case Notice::LostFocus: b.model.LostFocus(); break;
        case Notice::TickAway: b.surface.under = Under::OtherWindow; b.model.PointerWatchTick(); break;
        case Notice::TickOverOwn: b.surface.under = Under::OwnWindow; b.model.PointerWatchTick(); break;
        case Notice::TickOverContainer: b.surface.under = Under::ContainerWindow; b.model.PointerWatchTick(); break;
    }
}

// What each notice does to a button in each state: the state after, the
// looks it drew, the clicks it raised.
const struct Row {
    ButtonState from;
    Notice notice;
    ButtonState to;
    std::vector<std::string> looks;
    int clicks;
} kTransitions[] = {
    {StateNone, Notice::Initialize, StateIdle, {}, 0},
    {StateHot, Notice::Initialize, StateIdle, {}, 0},
    {StateIdle, Notice::Move, StateHot, {"HighLight"}, 0},
    {StateHot, Notice::Move, StateHot, {}, 0},
    {StateNone, Notice::Move, StateNone, {}, 0},
    {StateFocused, Notice::Move, StateFocusedHot, {"HighLightSelect"}, 0},
    {StateFocused, Notice::MoveLeftHeld, StateFocused, {}, 0},
    {StateIdle, Notice::LeftDown, StateIdle, {"Pressed"}, 0},
    {StateHot, Notice::LeftDown, StateHot, {"Pressed"}, 0},
    {StateFocused, Notice::LeftDown, StateFocused, {"Pressed"}, 0},
    {StateFocusedHot, Notice::LeftDown, StateFocusedHot, {"Pressed"}, 0},
    {StateHot, Notice::RightDown, StateHot, {}, 0},
    {StateHot, Notice::LeftUp, StateHot, {"Normal"}, 1},
    {StateFocusedHot, Notice::LeftUp, StateFocusedHot, {"HighLightSelect"}, 1},
    {StateNone, Notice::LeftUp, StateNone, {}, 1},
    {StateIdle, Notice::LeftUp, StateIdle, {}, 1},
    {StateFocused, Notice::LeftUp, StateFocused, {}, 0},
    {StateHot, Notice::RightUp, StateHot, {}, 1},
    {StateFocused, Notice::RightUp, StateFocused, {}, 0},
    {StateNone, Notice::GotFocus, StateFocused, {"Selected"}, 0},
    {StateIdle, Notice::GotFocus, StateFocused, {"Selected"}, 0},
    {StateFocusedHot, Notice::GotFocus, StateFocused, {"Selected"}, 0},
    {StateHot, Notice::GotFocus, StateFocusedHot, {"Pressed"}, 0},
    {StateNone, Notice::LostFocus, StateIdle, {"Normal"}, 0},
    {StateHot, Notice::LostFocus, StateIdle, {"Normal"}, 0},
    {StateFocused, Notice::LostFocus, StateIdle, {"Normal"}, 0},
    {StateFocusedHot, Notice::LostFocus, StateIdle, {"Normal"}, 0},
    {StateIdle, Notice::LostFocus, StateIdle, {}, 0},
    {StateHot, Notice::TickAway, StateIdle, {"Normal"}, 0},
    {StateHot, Notice::TickOverContainer, StateIdle, {"Normal"}, 0},
    {StateHot, Notice::TickOverOwn, StateHot, {}, 0},
    {StateFocusedHot, Notice::TickAway, StateFocused, {"Selected"}, 0},
    {StateFocused, Notice::TickAway, StateFocused, {}, 0},
    {StateIdle, Notice::TickAway, StateIdle, {}, 0},
};

TEST(CommandTest, TransitionTable) {
    int line = 0;
    for (const Row& row : kTransitions) {
        SCOPED_TRACE(testing::Message() << "row " << ++line);
        Button b(row.from);
        Apply(b, row.notice);
        EXPECT_EQ(b.model.State(), row.to);
        EXPECT_EQ(b.surface.looks, row.looks);
        EXPECT_EQ(b.surface.clicks, row.clicks);
    }
}

using Looks = std::vector<std::string>;

// Press a focused button, move off, wait a tick, release: no click.
TEST(CommandTest, APressedButtonLeftAndComeBackToDoesNotClick) {
    Button b(StateFocusedHot);
    Apply(b, Notice::LeftDown);
    Apply(b, Notice::TickAway);
    Apply(b, Notice::MoveLeftHeld);  // back over it, still held
    Apply(b, Notice::LeftUp);
    EXPECT_EQ(b.surface.clicks, 0);
    EXPECT_EQ(b.model.State(), StateFocused);
    b.surface.looks.clear();
    Apply(b, Notice::Move);
    EXPECT_EQ(b.surface.looks, Looks{"HighLightSelect"});
}

// Release outside before the first tick still clicks.
TEST(CommandTest, AReleaseOutsideBeforeTheFirstTickStillClicks) {
    Button b(StateHot);
    Apply(b, Notice::LeftDown);
    Apply(b, Notice::LeftUp);
    EXPECT_EQ(b.surface.clicks, 1);
}

// A released hot button shows Normal until the pointer leaves and comes back.
TEST(CommandTest, AReleasedHotButtonShowsNormalUntilThePointerLeavesAndComesBack) {
    Button b(StateHot);
    Apply(b, Notice::LeftDown);
    Apply(b, Notice::LeftUp);
    Apply(b, Notice::Move);
    Apply(b, Notice::TickAway);
    Apply(b, Notice::Move);
    EXPECT_EQ(b.surface.looks, (Looks{"Pressed", "Normal", "Normal", "HighLight"}));
}

// Disabled: nothing changes, then a stale hot state falls back at the next tick.
TEST(CommandTest, ADisabledButtonChangesNothingThenFallsBackAtTheNextTick) {
    Button b(StateHot);
    b.model.SetEnabled(false);
    EXPECT_FALSE(b.surface.captionEnabled);
    for (Notice n : {Notice::Move, Notice::LeftDown, Notice::LeftUp, Notice::RightUp, Notice::GotFocus,
                     Notice::LostFocus, Notice::TickAway})
        Apply(b, n);
    EXPECT_EQ(b.model.State(), StateHot);
    EXPECT_EQ(b.surface.clicks, 0);
    EXPECT_EQ(b.surface.looks, Looks{"Disable"});
    b.model.SetEnabled(true);
    Apply(b, Notice::TickAway);
    EXPECT_EQ(b.model.State(), StateIdle);
    EXPECT_EQ(b.surface.looks, (Looks{"Disable", "Normal", "Normal"}));
}

// Before Initialize the pointer watch does not run.
TEST(CommandTest, BeforeInitializeThePointerWatchDoesNotRun) {
    Button b(StateNone);
    EXPECT_EQ(b.surface.watchInterval, 0u);
    Apply(b, Notice::GotFocus);
    Apply(b, Notice::Move);
    EXPECT_EQ(b.model.State(), StateFocusedHot);
    b.model.Initialize();
    EXPECT_EQ(b.surface.watchInterval, 100u);
}

// A reader's default action clicks as a release of the mouse would, from any
// state, the focused one with the pointer away included (where a release
// clicks nothing): it is the way in for whoever has no mouse. It draws nothing
// and moves no state; while disabled it does nothing at all.
TEST(CommandTest, AReadersDefaultActionClicksInEveryStateWhileEnabled) {
    for (ButtonState state : {StateNone, StateIdle, StateHot, StateFocused, StateFocusedHot}) {
        SCOPED_TRACE(testing::Message() << "state " << int(state));
        Button b(state);
        EXPECT_TRUE(b.model.DefaultAction());
        EXPECT_EQ(b.surface.clicks, 1);
        EXPECT_EQ(b.model.State(), state);
        EXPECT_TRUE(b.surface.looks.empty());
        b.model.SetEnabled(false);
        b.surface.looks.clear();
        EXPECT_FALSE(b.model.DefaultAction());
        EXPECT_EQ(b.surface.clicks, 1);
        EXPECT_TRUE(b.surface.looks.empty());
    }
}

// Under a high-contrast theme each look is a plain face and frame in the
// theme's colours: the caption always in the colour the theme pairs with the
// face, a focus rectangle on exactly the looks of a focused button, and the
// pointer's and the disabled looks told apart from the normal one.
TEST(CommandTest, EachLookUnderHighContrast) {
    using tk::SystemColour;
    const struct {
        Look look;
        PlainLook plain;
    } rows[] = {
        {Look::Normal, {SystemColour::ButtonFace, SystemColour::ButtonText, SystemColour::ButtonText, 1, false}},
        {Look::Selected, {SystemColour::ButtonFace, SystemColour::ButtonText, SystemColour::ButtonText, 1, true}},
        {Look::HighLight, {SystemColour::ButtonFace, SystemColour::Highlight, SystemColour::ButtonText, 2, false}},
        {Look::HighLightSelect,
         {SystemColour::ButtonFace, SystemColour::Highlight, SystemColour::ButtonText, 2, true}},
        {Look::Pressed, {SystemColour::Highlight, SystemColour::Highlight, SystemColour::HighlightText, 2, true}},
        {Look::Disable, {SystemColour::ButtonFace, SystemColour::GrayText, SystemColour::GrayText, 1, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Name(row.look));
        const PlainLook plain = PlainLookFor(row.look);
        EXPECT_EQ(plain, row.plain);
        if (row.look != Look::Disable) {
            EXPECT_EQ(plain.caption, tk::TextOn(plain.face)) << "a pair the theme makes";
        }
    }
}

TEST(CommandTest, UnderHighContrastTheStatesDrawPlainLooksAndAChangeOfThemeRedraws) {
    Button b(StateIdle);
    b.surface.highContrast = true;
    Apply(b, Notice::GotFocus);
    EXPECT_EQ(b.surface.looks, std::vector<std::string>{"plain"});
    ASSERT_EQ(b.surface.plain.size(), 1u);
    EXPECT_EQ(b.surface.plain[0], PlainLookFor(Look::Selected));
    EXPECT_TRUE(b.surface.pieces.empty()) << "no picture's frame";
    EXPECT_EQ(b.model.State(), StateFocused) << "the states are the same with any theme";

    // Switched off: the look shown is drawn again as it always is, the same look.
    b.surface.highContrast = false;
    b.surface.looks.clear();
    b.model.Redraw();
    EXPECT_EQ(b.surface.looks, std::vector<std::string>{"Selected"});
    EXPECT_EQ(b.surface.pieces.size(), 8u);
}

TEST(CommandTest, FramePiecesAndCaptionPlace) {
    const struct {
        double w, h;
        Box top, right, bottomRight, left;
        double captionTop;
    } cases[] = {
        // 77 x 25 px at 96 dpi: edges stretched from 56 to 69 px, sides 17 px as drawn.
        {1155, 375, {60, 0, 1035, 60}, {1095, 60, 60, 255}, {1095, 315, 60, 60}, {0, 60, 60, 255}, 80},
        // 41 x 21 px at 96 dpi: sides squeezed from 17 to 13 px.
        {615, 315, {60, 0, 495, 60}, {555, 60, 60, 195}, {555, 255, 60, 60}, {0, 60, 60, 195}, 50},
    };
    for (const auto& c : cases) {
        Button b(StateIdle);
        b.surface.width = c.w;
        b.surface.height = c.h;
        b.model.Resize();
        const auto& p = b.surface.pieces;
        ASSERT_EQ(p.size(), 8u);
        EXPECT_EQ(p[0].destination, (Box{0, 0, 60, 60}));
        EXPECT_EQ(p[1].destination, c.top);
        EXPECT_EQ(p[3].destination, c.right);
        EXPECT_EQ(p[4].destination, c.bottomRight);
        EXPECT_EQ(p[7].destination, c.left);
        EXPECT_DOUBLE_EQ(b.surface.captionTop, c.captionTop);
    }
    // A size whose pieces do not fit 16 bits draws from what the last drawing left.
    Button b(StateIdle);
    b.surface.width = 40000;
    b.model.Resize();
    EXPECT_EQ(b.surface.pieces[2].destination.x, 1095);
}

// The pieces are cut from the 64 x 25-pixel look pictures by the pictures' own
// pixels, whatever size the control has in twips (and so whatever the scale):
// together they are the picture's outer band, 4 pixels wide, each pixel once.
TEST(CommandTest, FramePiecesComeFromTheLookPicturesOwnPixels) {
    const struct {
        const char* piece;
        Box source;
    } table[] = {
        {"top-left corner", {0, 0, 4, 4}},     {"top edge", {4, 0, 56, 4}},
        {"top-right corner", {60, 0, 4, 4}},   {"right edge", {60, 4, 4, 17}},
        {"bottom-right corner", {60, 21, 4, 4}}, {"bottom edge", {4, 21, 56, 4}},
        {"bottom-left corner", {0, 21, 4, 4}}, {"left edge", {0, 4, 4, 17}},
    };
    // Twips: the dialog's two kinds of button, a look picture's own size, the design size, a small one.
    const double sizes[][2] = {{1155, 375}, {615, 315}, {960, 375}, {1755, 420}, {100, 100}};
    for (const auto& size : sizes) {
        Button b(StateIdle);
        b.surface.width = size[0];
        b.surface.height = size[1];
        b.model.Resize();
        ASSERT_EQ(b.surface.pieces.size(), 8u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(b.surface.pieces[i].source, table[i].source) << table[i].piece << " of " << size[0];
    }

    int covered[kLookHeight][kLookWidth] = {};
    for (const auto& row : table)
        for (int y = row.source.y; y < row.source.y + row.source.height; ++y)
            for (int x = row.source.x; x < row.source.x + row.source.width; ++x) {
                ASSERT_TRUE(x >= 0 && x < kLookWidth && y >= 0 && y < kLookHeight) << row.piece;
                ++covered[y][x];
            }
    for (int y = 0; y < kLookHeight; ++y)
        for (int x = 0; x < kLookWidth; ++x) {
            const bool band = x < kLookBand || x >= kLookWidth - kLookBand || y < kLookBand ||
                              y >= kLookHeight - kLookBand;
            EXPECT_EQ(covered[y][x], band ? 1 : 0) << "pixel " << x << ", " << y;
        }
}

TEST(CommandTest, FaceGradient) {
    const TriVertex white{0, 0, 0xFF00, 0xFF00, 0xFF00, 0};
    const TriVertex tint{76, 24, 0xC600, 0xC500, 0xD700, 0};
    auto at = [](TriVertex v, int x, int y) { v.x = x; v.y = y; return v; };

    Button b(StateIdle);
    b.model.Resize();
    EXPECT_EQ(b.surface.vertices[0], white);
    EXPECT_EQ(b.surface.vertices[1], tint);
    EXPECT_EQ(b.surface.mesh.upperLeft, 1u);
    EXPECT_EQ(b.surface.mesh.lowerRight, 0u);
    EXPECT_EQ(b.surface.refreshes % 2, 0) << "each drawing refreshes twice";

    Apply(b, Notice::Move);  // hot: the tint on top
    EXPECT_EQ(b.surface.vertices[0], at(tint, 0, 0));
    EXPECT_EQ(b.surface.vertices[1], at(white, 76, 24));
    Apply(b, Notice::GotFocus);  // focused-hot keeps the direction it found
    EXPECT_EQ(b.surface.vertices[0], at(tint, 0, 0));
    Apply(b, Notice::LostFocus);
    EXPECT_EQ(b.surface.vertices[0], white);

    Button focused(StateFocused);
    Apply(focused, Notice::Move);  // entering a focused button: white stays on top
    EXPECT_EQ(focused.surface.vertices[0], white);

    EXPECT_EQ(VertexColour(L"&HC6C5D7"), (TriVertex{0, 0, 0xC600, 0xC500, 0xD700, 0}));
}

TEST(CommandTest, Properties) {
    Button b(StateFocused);
    EXPECT_EQ(b.model.Visible(), 255);
    EXPECT_EQ(b.surface.looks, std::vector<std::string>{"Normal"}) << "reading Visible redraws Normal";
    for (std::uint8_t v : {1, 2, 255}) {
        b.model.SetVisible(v);
        EXPECT_EQ(b.surface.backStyle, 1);
    }
    b.model.SetVisible(0);
    EXPECT_EQ(b.surface.backStyle, 0);
    EXPECT_EQ(b.model.Visible(), 0);

    b.surface.looks.clear();
    b.model.SetCaption(L"Go");
    EXPECT_EQ(b.surface.caption, L"Go");
    EXPECT_TRUE(b.surface.looks.empty()) << "a caption is not redrawn";

    b.model.SetEnabled(false);
    b.surface.looks.clear();
    b.model.SetFontColour(0xFF);
    EXPECT_EQ(b.model.FontColour(), 0xFFu);
    EXPECT_TRUE(b.surface.looks.empty()) << "disabled: the Disable look stays";
    EXPECT_EQ(b.model.State(), StateFocused);

    // A control dropped fresh on a form: disabled until its first Enabled read.
    RecordingFace surface;
    CommandModel fresh(surface);
    EXPECT_FALSE(fresh.IsEnabled());
    EXPECT_TRUE(fresh.Enabled());
    EXPECT_EQ(fresh.FirstRun(), 1);
    EXPECT_EQ(surface.looks, std::vector<std::string>{"Normal"});
}

// Everything at its default stores nothing, and the caption "Command"
// equals the writing default, so it reads back as the reading default.
TEST(CommandTest, SavedPropertiesAtTheirDefaultsStoreNothing) {
    Button b(StateIdle);
    b.model.SetCaption(L"Command");
    tk::PropertyBag bag;
    b.model.WriteProperties(bag);
    EXPECT_TRUE(bag.Names().empty());
    Button reloaded(StateNone);
    reloaded.model.ReadProperties(bag);
    EXPECT_EQ(reloaded.model.Caption(), L"Command1");
}

// Every key away from its default: written in the write order, read back whole.
TEST(CommandTest, SavedPropertiesAwayFromTheirDefaultsReadBackWhole) {
    Button b(StateIdle);
    b.model.SetCaption(L"設定");
    b.model.SetFont({L"Other", 12, 700, 128, true});
    b.model.SetFontColour(0x0000FF);
    b.model.SetVisible(0);
    b.model.SetEnabled(false);
    tk::PropertyBag bag;
    b.model.WriteProperties(bag);
    EXPECT_EQ(bag.Names(), (std::vector<std::string>{"Enabled", "Caption", "Font", "FontColour", "Visible"}));

    RecordingFace surface;
    CommandModel reloaded(surface);
    reloaded.ReadProperties(bag);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"caption", "font", "colour", "backstyle"}));
    EXPECT_FALSE(reloaded.IsEnabled());
    EXPECT_EQ(surface.caption, L"設定");
    EXPECT_EQ(surface.font, (tk::FontSpec{L"Other", 12, 700, 128, true}));
    EXPECT_EQ(surface.colour, 0x0000FFu);
    EXPECT_EQ(surface.backStyle, 0);
}

// A stored FirstRun of 0 turns the caption black; the first Enabled read sets it to 1.
TEST(CommandTest, AStoredFirstRunOfZeroTurnsTheCaptionBlack) {
    RecordingFace surface;
    surface.colour = 0x123456;
    CommandModel b(surface);
    b.ReadProperties(tk::PropertyBag{{"FirstRun", std::int64_t(0)}, {"FontColour", std::int64_t(0x123456)}});
    EXPECT_EQ(surface.colour, 0u);
    EXPECT_EQ(b.FirstRun(), 0);
    EXPECT_TRUE(b.Enabled());
    EXPECT_EQ(b.FirstRun(), 1);
    tk::PropertyBag bag;
    b.WriteProperties(bag);
    EXPECT_FALSE(bag.Has("FirstRun"));
}

// A value that does not convert is skipped; the rest are still read.
TEST(CommandTest, ASavedValueThatDoesNotConvertIsSkipped) {
    RecordingFace surface;
    CommandModel b(surface);
    b.ReadProperties(tk::PropertyBag{{"FontColour", std::wstring(L"red")}, {"Visible", std::wstring(L"0")}});
    EXPECT_EQ(surface.backStyle, 0);
    EXPECT_TRUE(b.IsEnabled());
}

}  // namespace
