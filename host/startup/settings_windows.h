// The settings' seam on the real Windows profile and file functions.
#pragma once

#include "settings.h"

namespace settings {

Platform& WindowsPlatform();

}  // namespace settings
