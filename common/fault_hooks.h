// Where the programs' crash test builds look in, once the crash reports are
// in place. The shipped programs link fault_hooks.cpp, in which nothing
// happens; the crash test builds link their own
// (tests/e2e/helpers/crash_hooks.cpp), which crash there in the way the test
// asks, to show that a report is left, or trace from several threads at once.
#pragma once

namespace hooks {

// The crash reports are installed; called once, at the program's start.
void ReportsReady();

}  // namespace hooks
