#include "fault_hooks.h"

namespace hooks {

void ReportsReady() {}
bool KeepUsualSearch() { return false; }

}  // namespace hooks
