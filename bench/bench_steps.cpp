// The benchmark builds' steps: each a "NAME milliseconds" line (timing.h).
#include "common/step_hooks.h"

#include "bench/timing.h"

namespace hooks {

void StepReached(const char* name) { bench::Step(name); }

}  // namespace hooks
