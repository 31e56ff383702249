#include "common/step_hooks.h"

namespace hooks {

void StepReached(const char*) {}

}  // namespace hooks
