// Our thin forms-and-controls layer on Win32: the bottom layer of the host,
// which includes nothing above it.
#pragma once

#include "host/toolkit/application.h"
#include "host/toolkit/awareness.h"
#include "host/toolkit/controls.h"
#include "host/toolkit/control_base.h"
#include "host/toolkit/forms.h"
#include "host/toolkit/pictures.h"
#include "host/toolkit/run_loop.h"
#include "host/toolkit/timers.h"
