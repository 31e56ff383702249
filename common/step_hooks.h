// Where a measuring build of either program looks in: the steps of its start.
// The shipped programs link step_hooks_none.cpp beside this, in which a step
// does nothing; the benchmark's builds link their own (bench/).
#pragma once

namespace hooks {

// A step on the way to the first frame was reached ("host_main", "read_done").
void StepReached(const char* name);

}  // namespace hooks
