# tests/e2e/helpers/: the programs and hook fillers the end-to-end tests run.
# The crash tests' hook fillers, in place of the empty fault and step hooks.
velmora_sources(CRASH_HOOKS crash_hooks.cpp)
# Uninstall.exe's folder maker's hook, filled.
velmora_sources(UNINSTALL_TEST_HOOKS uninstall_folder_hooks.cpp)
velmora_sources(VTEST_SOURCES vtest.cpp vtest.rc)
velmora_sources(VREADER_SOURCES vreader.cpp)
velmora_sources(SIM_WINMM_DLL_SOURCES sim_winmm_dll.cpp)
velmora_sources(PLANTED_SOURCES planted_dll.cpp)
