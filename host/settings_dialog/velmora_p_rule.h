// The settings dialog's rules that need no window: where it opens, the
// colours of its painted bands, the texts of the repeat box, which controls a
// music choice enables, and the repeat track a typed text stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dialog {

// Centred across the screen, a third of the free height from the top; all in twips.
struct Place {
    std::int32_t left = 0, top = 0;
};
std::optional<Place> Placement(double screenWidth, double screenHeight, double dialogWidth,
                               double dialogHeight);

// The painted background: rows 0 to LastBandRow(height) inclusive, row y in
// level c = |sin(y / (height / 3.142)) x 220|. Nothing is painted for a height of 0.
std::optional<int> LastBandRow(int height);
int BandLevel(int y, int height);
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};
inline Rgb DialogBand(int level) { return {level, level, level + 30}; }
inline Rgb PanelBand(int level) { return {level + 30, level + 30, level + 30}; }

// A track number as the pattern "##" writes it: no leading zeros, empty for 0.
std::wstring TrackText(std::int16_t track);
// The 31 entries of the repeat box: empty, "1" to "30".
std::vector<std::wstring> TrackList();
// What a save stores for the repeat box's text: the number rounded to 16 bits
// (halves to even); 0 for a text that is no number or does not fit.
std::int16_t RepeatTrackFromText(const std::wstring& text);

// How the dialog shows a music source: the mark that is selected (-1: none)
// and which of the repeat box and the "..." button are enabled.
struct ChoiceView {
    int selectedMark = -1;
    bool repeatEnabled = false;
    bool fileEnabled = false;
};
ChoiceView ChoiceFor(std::int16_t musicSource);

}  // namespace dialog
