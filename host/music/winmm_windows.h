// The music seam on the real winmm functions.
#pragma once

#include "winmm_seam.h"

namespace music {

Winmm& WindowsWinmm();

}  // namespace music
