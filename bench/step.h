// Marks the steps of a start in the programs' benchmark builds (the log line
// "NAME milliseconds", bench/timing.h), and is nothing in the shipped programs.
#pragma once

#ifdef VELMORA_BENCH
#include "timing.h"
#define BENCH_STEP(name) bench::Step(name)
#else
#define BENCH_STEP(name) ((void)0)
#endif
