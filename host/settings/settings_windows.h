// The settings' seam on the real Windows profile and file functions.
#pragma once

#include <memory>

#include "host/settings/settings_rule.h"

namespace settings {

// The real profile and file functions, for the run that makes it.
std::unique_ptr<Platform> NewWindowsPlatform();

}  // namespace settings
