# tests/sim/: the simulated music devices, for the unit tests and the stand-in winmm.dll.
velmora_sources(SIM_WINMM_SOURCES sim_winmm.cpp)
