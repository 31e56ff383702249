#include "fault_hooks.h"

namespace hooks {

void ReportsReady() {}

}  // namespace hooks
