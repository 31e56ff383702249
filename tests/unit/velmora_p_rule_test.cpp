// The settings dialog's window-free rules.
#include "host/settings_dialog/velmora_p_rule.h"

#include <gtest/gtest.h>

#include "common/numbers.h"

namespace {

using namespace dialog;

TEST(DialogTest, Placement) {
    // The dialog's outer size at 15 twips a pixel: 502 x 272 pixels with Wine's frame.
    const struct { double sw, sh, w, h; std::int32_t left, top; } cases[] = {
        {15360, 11520, 7530, 4080, 3915, 2480},   // 1024 x 768
        {19200, 15360, 7530, 4080, 5835, 3760},   // 1280 x 1024
        {7000, 3000, 7530, 4080, -265, -360},     // a screen smaller than the dialog
    };
    for (const auto& c : cases) {
        const auto place = Placement(c.sw, c.sh, c.w, c.h);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->left, c.left);
        EXPECT_EQ(place->top, c.top);
    }
}

TEST(DialogTest, BackgroundBands) {
    ASSERT_EQ(LastBandRow(243), 243);
    EXPECT_FALSE(LastBandRow(0)) << "nothing is painted on a surface 0 pixels high";
    const struct { int y, level; Rgb dialog; } rows[] = {
        {0, 0, {0, 0, 30}}, {60, 154, {154, 154, 184}}, {121, 220, {220, 220, 250}}, {243, 0, {0, 0, 30}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(BandLevel(r.y, 243), r.level) << "row " << r.y;
        EXPECT_EQ(DialogBand(BandLevel(r.y, 243)), r.dialog) << "row " << r.y;
    }
    // The panel, 165 pixels high: grey at its edges, almost white at its middle.
    EXPECT_EQ(PanelBand(BandLevel(0, 165)), (Rgb{30, 30, 30}));
    EXPECT_EQ(PanelBand(BandLevel(82, 165)), (Rgb{250, 250, 250}));
}

TEST(DialogTest, TrackTexts) {
    EXPECT_EQ(TrackText(0), L"");
    EXPECT_EQ(TrackText(7), L"7");
    EXPECT_EQ(TrackText(45), L"45");
    EXPECT_EQ(TrackText(-3), L"-3");
    const auto list = TrackList();
    ASSERT_EQ(list.size(), 31u);
    EXPECT_EQ(list.front(), L"");
    EXPECT_EQ(list[1], L"1");
    EXPECT_EQ(list.back(), L"30");
}

TEST(DialogTest, SavedRepeatValues) {
    const struct { const wchar_t* typed; const char* stored; } cases[] = {
        {L"", " 0"},   {L"12", " 12"}, {L"2.5", " 2"}, {L"3.5", " 4"},     {L"abc", " 0"},
        {L"-3", "-3"}, {L"45", " 45"}, {L"99999", " 0"}, {L" 7 ", " 7"}, {L"3.7", " 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers::SignedText(RepeatTrackFromText(c.typed)), c.stored) << "typed " << c.typed;
}

TEST(DialogTest, MusicChoices) {
    const struct { std::int16_t source; int mark; bool repeat, file; } cases[] = {
        {0, 0, false, false}, {1, 1, true, false}, {2, 2, false, true}, {7, -1, false, false}, {-1, -1, false, false},
    };
    for (const auto& c : cases) {
        const ChoiceView view = ChoiceFor(c.source);
        EXPECT_EQ(view.selectedMark, c.mark) << c.source;
        EXPECT_EQ(view.repeatEnabled, c.repeat) << c.source;
        EXPECT_EQ(view.fileEnabled, c.file) << c.source;
    }
}

}  // namespace
