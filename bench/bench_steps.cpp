// The benchmark builds' steps: each a "NAME milliseconds" line (timing.h).
#include "common/step_hooks.h"

#include "bench/timing.h"

namespace hooks {

void StepReached(contract::Step step) { bench::Step(step.text); }

}  // namespace hooks
