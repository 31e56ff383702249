# bench/: the benchmark's hook fillers and its floor.
velmora_sources(BENCH_STEPS bench_steps.cpp)
velmora_sources(BENCH_EFFECT bench_effect.cpp)
velmora_sources(BENCH_FLOOR floor.cpp)
