#include "common/fault_hooks.h"

namespace hooks {

void ReportsReady() {}
bool KeepUsualSearch() { return false; }
bool HighContrast(bool systemSays) { return systemSays; }

}  // namespace hooks
