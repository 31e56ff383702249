// Where the programs' crash test builds look in, once the crash reports are
// in place. The shipped programs link fault_hooks.cpp, in which nothing
// happens; the crash test builds link their own
// (tests/e2e/helpers/crash_hooks.cpp), which crash there in the way the test
// asks, to show that a report is left, or trace from several threads at once,
// or leave the library search as it is (VELMORA_USUAL_SEARCH), or take a
// high-contrast theme as on while a file is there (VELMORA_HIGH_CONTRAST).
#pragma once

namespace hooks {

// The crash reports are installed; called once, at the program's start.
void ReportsReady();
// Whether the library search is left as the system has it, so that a test can
// show the late loads' own system-folder flag at work alone; asked first thing.
bool KeepUsualSearch();
// Whether a high-contrast theme counts as on, given what the system says; asked
// whenever the theme may have changed. Wine never reports one on.
bool HighContrast(bool systemSays);

}  // namespace hooks
