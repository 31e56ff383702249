#include "effect/pace_rule.h"

#include <algorithm>
#include <cmath>

namespace effect {

namespace {

constexpr RefreshRate kDefaultRefresh{60, 1};
constexpr double kHighestFrameRate = 75;
// The rates of real displays, from film's 23.976 Hz to the fastest panels, with room.
constexpr double kLowestHz = 20;
constexpr double kHighestHz = 1000;
// Whole numbers that a 1000/1001 rate reads as once its fraction is dropped.
constexpr int kDroppedFractions[] = {23, 29, 59, 119, 143};

// A swap held back by the blank comes at least a frame period after the one
// before, give or take the time it took to be woken.
constexpr double kHeldBackTolerance = 0.1;  // of a frame period
// Spacings that tell nothing of the display: a stall (the texture's upload,
// a busy machine) is many periods long.
constexpr double kLongestTelling = 4;  // frame periods

RefreshRate FromWholeNumber(int hz) {
    if (hz <= 1 || hz > kHighestHz) return {};
    for (int dropped : kDroppedFractions)
        if (hz == dropped) return {std::uint32_t(hz + 1) * 1000, 1001};
    return {std::uint32_t(hz), 1};
}

}  // namespace

bool RefreshRate::Plausible() const {
    const double hz = Hz();
    return denominator != 0 && hz >= kLowestHz && hz <= kHighestHz;
}

RefreshRate ExactRefresh(const RefreshSources& sources) {
    for (const std::optional<RefreshRate>& source : {sources.displayPath, sources.composition})
        if (source && source->Plausible()) return *source;
    const RefreshRate whole = FromWholeNumber(sources.wholeHz);
    return whole.Plausible() ? whole : kDefaultRefresh;
}

std::int64_t FramePeriod::Counts(std::int64_t frequency) const {
    if (frequency <= 0) return 0;
    return std::int64_t(double(frequency) * Seconds() + 0.5);
}

FramePeriod PeriodForRefresh(const RefreshRate& refresh) {
    FramePeriod period;
    period.refresh = refresh.Plausible() ? refresh : kDefaultRefresh;
    period.divisor = std::max(1, int(std::ceil(period.refresh.Hz() / kHighestFrameRate - 1e-9)));
    return period;
}

FramePeriod PeriodForRefresh(int refreshHz) {
    return PeriodForRefresh(refreshHz > 1 ? RefreshRate{std::uint32_t(refreshHz), 1} : kDefaultRefresh);
}

std::int64_t FramePacer::Wait(std::int64_t now) const {
    if (period_ <= 0 || !started_ || now >= due_) return 0;
    return due_ - now;
}

void FramePacer::Begin(std::int64_t now) {
    if (started_ && due_ + period_ > now) {
        due_ += period_;  // on the grid, however late within the period this one began
        return;
    }
    started_ = true;
    due_ = now + period_;
}

void BeatChoice::TryTheBlank() {
    trying_ = true;
    blank_ = false;
    recent_.clear();
}

bool BeatChoice::Swapped(double sinceLastSwap, double frameSeconds) {
    if (!trying_ && !blank_) return false;  // the timer leads until the blank is tried again
    if (frameSeconds <= 0 || sinceLastSwap > kLongestTelling * frameSeconds) return false;
    recent_.push_back(sinceLastSwap);
    if (recent_.size() > std::size_t(kFrames)) recent_.erase(recent_.begin());
    if (recent_.size() < std::size_t(kFrames)) return false;
    const Beat before = Current();
    blank_ = HeldBack(frameSeconds);
    trying_ = false;
    return Current() != before;
}

// Most of the last swaps came a frame period or more after the one before,
// though every frame was drawn as soon as the swap before came back. A swap
// seen late (this process woken late on a busy machine) still ended on its
// blank, and the next blank comes that much sooner after it: so what the swap
// before came late by, up to half a period, counts with the spacing after it.
// Swaps that come back at once stay far short of a period with it.
bool BeatChoice::HeldBack(double frameSeconds) const {
    int heldBack = 0;
    double lateBefore = 0;
    for (double spacing : recent_) {
        if (spacing + lateBefore >= frameSeconds * (1 - kHeldBackTolerance)) ++heldBack;
        lateBefore = std::clamp(spacing - frameSeconds, 0.0, frameSeconds / 2);
    }
    return heldBack * 4 >= kFrames * 3;
}

bool PaceRule::Follow(const RefreshSources& sources) {
    const RefreshRate refresh = ExactRefresh(sources);
    if (followed_ && refresh == refresh_) return false;
    followed_ = true;
    refresh_ = refresh;
    period_ = PeriodForRefresh(refresh);
    pacer_.SetPeriod(unpaced_ ? 0 : period_.Counts(frequency_));
    Restart();
    return true;
}

void PaceRule::DrawUnpaced() {
    unpaced_ = true;
    pacer_.SetPeriod(0);
}

int PaceRule::IntervalFor(bool paced) const {
    return paced && CurrentBeat() == Beat::kBlank ? period_.divisor : 0;
}

std::int64_t PaceRule::Wait(std::int64_t now) const {
    return CurrentBeat() == Beat::kBlank ? 0 : pacer_.Wait(now);
}

void PaceRule::FrameBegun(std::int64_t now) { pacer_.Begin(now); }

bool PaceRule::Swapped(std::int64_t now) {
    const std::optional<std::int64_t> last = lastSwap_;
    lastSwap_ = now;
    if (unpaced_ || !last || frequency_ <= 0) return false;
    const double seconds = double(now - *last) / double(frequency_);
    const bool changed = beat_.Swapped(seconds, period_.Seconds());
    if (changed) pacer_.Forget();  // the timer's grid starts from the next frame
    return changed;
}

void PaceRule::Restart() {
    pacer_.Forget();
    lastSwap_.reset();
    beat_.TryTheBlank();
}

}  // namespace effect
