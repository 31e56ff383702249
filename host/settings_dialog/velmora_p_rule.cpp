#include "host/settings_dialog/velmora_p_rule.h"

#include <cmath>

#include "common/numbers.h"

namespace dialog {

std::optional<Place> Placement(double screenWidth, double screenHeight, double dialogWidth,
                               double dialogHeight) {
    const auto freeWidth = numbers::ToInt32(screenWidth - dialogWidth);
    const auto freeHeight = numbers::ToInt32(screenHeight - dialogHeight);
    if (!freeWidth || !freeHeight) return std::nullopt;
    return Place{*freeWidth / 2, *freeHeight / 3};  // integer division truncates toward zero
}

std::optional<int> LastBandRow(int height) {
    if (height == 0) return std::nullopt;
    const auto last = numbers::ToInt16(height);
    if (!last) return std::nullopt;
    return *last;
}

int BandLevel(int y, int height) {
    // 3.142 is a little more than pi: the last row's sine is just below zero, so its magnitude counts.
    const double k = height / 3.142;
    return int(std::nearbyint(std::fabs(std::sin(y / k) * 220)));
}

std::wstring TrackText(std::int16_t track) { return track == 0 ? std::wstring() : std::to_wstring(track); }

std::vector<std::wstring> TrackList() {
    std::vector<std::wstring> items;
    for (std::int16_t track = 0; track <= 30; ++track) items.push_back(TrackText(track));
    return items;
}

std::int16_t RepeatTrackFromText(const std::wstring& text) {
    const auto number = numbers::TextAsNumber(text);
    if (!number) return 0;
    return numbers::ToInt16(*number).value_or(0);
}

ChoiceView ChoiceFor(std::int16_t musicSource) {
    ChoiceView view;
    if (musicSource >= 0 && musicSource <= 2) view.selectedMark = musicSource;
    view.repeatEnabled = musicSource == 1;
    view.fileEnabled = musicSource == 2;
    return view;
}

}  // namespace dialog
