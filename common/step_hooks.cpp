#include "common/step_hooks.h"

namespace hooks {

void StepReached(contract::Step) {}

}  // namespace hooks
