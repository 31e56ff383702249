// The renderer's benchmark build: its frames, rests, refresh and beat
// reported (bench_hooks.h), its options read from the environment, and a
// simulated vertical blank where one is asked for (simulated_blank.h).
#include "effect/effect_hooks.h"

#include "bench/bench_hooks.h"

namespace effect::hooks {

void FrameShown(HWND window, double animationSeconds) { bench::FrameShown(window, animationSeconds); }
void RestChanged(bool resting) { bench::RestChanged(resting); }
void ReportRefresh(RefreshSources& sources) {
    // The exact sources then say nothing, as on a system that has only the mode's whole number.
    if (const int hz = bench::ReportedHz()) sources = {std::nullopt, std::nullopt, hz};
    RefreshRate composition;
    if (bench::CompositionRate(composition.numerator, composition.denominator)) sources.composition = composition;
}
void ReportPathRate(RefreshRate& rate) { bench::PathRate(rate.numerator, rate.denominator); }
void RefreshFollowed(const RefreshRate& refresh) {
    bench::Say("%s %.3f", contract::report::kRefreshHz, refresh.Hz());
}
void BeatChosen(bool blank) { bench::Say("%s %d", contract::report::kBlankLeads, blank ? 1 : 0); }
void Swapped(HWND, int interval, bool paced) { bench::Blank().Swapped(interval, paced); }
void IntervalSet(HWND window, int interval) { bench::IntervalSet(window, interval); }
bool RefuseHighResolutionTimer() { return bench::CoarseTimer(); }
void FinerClockTaken(bool taken) { bench::Say("%s %d", contract::report::kFinerClock, taken ? 1 : 0); }
bool DrawUnpaced() { return bench::Unpaced(); }
bool SameLayersOnEveryMonitor() { return bench::SameLayers(); }

}  // namespace effect::hooks
