// Our thin forms-and-controls layer on Win32: the bottom layer of the host,
// which includes nothing above it.
#pragma once

#include "application.h"
#include "awareness.h"
#include "controls.h"
#include "control_base.h"
#include "forms.h"
#include "pictures.h"
#include "run_loop.h"
#include "timers.h"
