// The host's entry procedure StartUp: it decides from the command line what
// the run is for, refuses to run beside a settings dialog that is open, loads
// the settings, makes sure the renderer lies beside the host, and makes the
// run object of the mode, handing it what it needs.
#pragma once

#include <memory>

#include "host/toolkit/toolkit.h"

namespace startup {

// The run of the mode, started; nothing when the program is to end without one.
std::unique_ptr<tk::RunObject> StartUp(tk::Program& program);

}  // namespace startup
