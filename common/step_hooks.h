// Where a measuring build of either program looks in: the steps of its start.
// The shipped programs link step_hooks.cpp, in which a step does nothing;
// the benchmark's builds link their own (bench/bench_steps.cpp).
#pragma once

#include "common/contract_names.h"

namespace hooks {

// A step on the way to the first frame was reached (one of contract::step).
void StepReached(contract::Step step);

}  // namespace hooks
