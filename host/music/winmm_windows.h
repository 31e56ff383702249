// The music seam on the real winmm functions.
#pragma once

#include <memory>

#include "host/music/winmm_seam.h"

namespace music {

// The real winmm, loaded at its first use, for the run that makes it.
std::unique_ptr<Winmm> NewWindowsWinmm();

}  // namespace music
