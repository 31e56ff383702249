# The builds that only the tests and the benchmark run, besides the shipped
# programs: the same programs with hooks filled or a seam swapped, and the
# helpers that play the other side. Nothing here ships; each variant says
# which switch or hook point makes it differ.

if(WIN32)
  # Test builds of both programs that crash at their start, or at a step of
  # their run, when VELMORA_CRASH is set, for the crash reports' tests
  # (bin/crash/); their step hook point is the crash's.
  add_executable(velmora_effect_crash WIN32 ${EFFECT_ENTRY} ${NO_EFFECT_HOOKS} ${CRASH_HOOKS})
  target_link_libraries(velmora_effect_crash PRIVATE velmora_effect_code ${EFFECT_LIBRARIES})
  add_dependencies(velmora_effect_crash velmora_late_imports)
  set_target_properties(velmora_effect_crash PROPERTIES OUTPUT_NAME Velmora SUFFIX .dll
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/crash)
  # The host's crashing test build; with the shipped host's resources, so
  # that its dialog can be tested too.
  add_executable(velmora_host_crash WIN32 ${HOST_SOURCES} ${CRASH_HOOKS} ${HOST_RESOURCES})
  target_link_libraries(velmora_host_crash PRIVATE ${HOST_LIBRARIES})
  target_link_options(velmora_host_crash PRIVATE -municode)
  set_target_properties(velmora_host_crash PROPERTIES OUTPUT_NAME Velmora SUFFIX .scr
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/crash)

  # The same renderer with timing hooks, for the benchmark only.
  add_executable(velmora_effect_bench WIN32 ${EFFECT_ENTRY} ${BENCH_STEPS} ${BENCH_EFFECT} ${NO_FAULT_HOOKS})
  target_link_libraries(velmora_effect_bench PRIVATE velmora_effect_code ${EFFECT_LIBRARIES})
  add_dependencies(velmora_effect_bench velmora_late_imports)
  set_target_properties(velmora_effect_bench PROPERTIES OUTPUT_NAME VelmoraBench)
  # The benchmark's floor: a window that only clears and swaps.
  add_executable(velmora_floor WIN32 ${BENCH_FLOOR})
  target_link_libraries(velmora_floor PRIVATE opengl32)
  target_include_directories(velmora_floor PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(velmora_floor PROPERTIES OUTPUT_NAME VelmoraFloor)
  # The same host with the steps of its start timed, for the benchmark only.
  add_executable(velmora_host_bench WIN32 ${HOST_SOURCES} ${BENCH_STEPS} ${NO_FAULT_HOOKS} ${HOST_RESOURCES})
  target_link_libraries(velmora_host_bench PRIVATE ${HOST_LIBRARIES})
  target_link_options(velmora_host_bench PRIVATE -municode)
  set_target_properties(velmora_host_bench PROPERTIES OUTPUT_NAME VelmoraBenchHost SUFFIX .scr)

  # Uninstall.exe with the folder maker's hook filled: it tries the private
  # folders' names a test gives first (VELMORA_UNINSTALL_FIRST_FOLDERS).
  add_executable(velmora_uninstall_test WIN32 ${UNINSTALL_SOURCES} ${UNINSTALL_TEST_HOOKS})
  target_link_libraries(velmora_uninstall_test PRIVATE velmora_common_win)
  target_link_options(velmora_uninstall_test PRIVATE -municode)
  set_target_properties(velmora_uninstall_test PROPERTIES OUTPUT_NAME Uninstall
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/test)

  # Small Windows program that the end-to-end tests use to act like another program.
  add_executable(vtest ${VTEST_SOURCES} ${NO_STEP_HOOKS})
  target_link_libraries(vtest PRIVATE velmora_toolkit advapi32 psapi uuid)
  set_source_files_properties(tests/e2e/helpers/vtest.rc PROPERTIES OBJECT_DEPENDS "${BUTTON_LOOKS}")
  target_include_directories(vtest PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(vtest PRIVATE -municode)
  # Plays a screen reader: reads a window's accessible objects, presses them
  # through their default action and hears what changes.
  add_executable(vreader ${VREADER_SOURCES})
  target_link_libraries(vreader PRIVATE oleacc oleaut32 ole32 uuid)
  target_link_options(vreader PRIVATE -municode)

  # The simulated music devices as a stand-in winmm.dll, for saver runs under Wine.
  add_library(sim_winmm SHARED ${SIM_WINMM_DLL_SOURCES} ${SIM_WINMM_SOURCES})
  target_include_directories(sim_winmm PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(sim_winmm PRIVATE -Wl,--kill-at)
  set_target_properties(sim_winmm PROPERTIES OUTPUT_NAME winmm PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/sim)
  # The host that the music tests run beside it: the shipped host loads winmm.dll
  # from the system folder only, this test build from its own folder.
  add_executable(velmora_host_sim WIN32 ${HOST_SOURCES} ${NO_STEP_HOOKS} ${NO_FAULT_HOOKS} ${HOST_RESOURCES})
  target_compile_definitions(velmora_host_sim PRIVATE VELMORA_SIMULATED_WINMM)
  target_link_libraries(velmora_host_sim PRIVATE ${HOST_LIBRARIES})
  target_link_options(velmora_host_sim PRIVATE -municode)
  set_target_properties(velmora_host_sim PROPERTIES OUTPUT_NAME Velmora SUFFIX .scr
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/sim)
  # A DLL that leaves a file beside itself when it is loaded, planted beside
  # the programs under the names of the system libraries they use.
  add_library(planted SHARED ${PLANTED_SOURCES})
  set_target_properties(planted PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/planted)
else()
  # Writes and inspects bitmaps for the end-to-end tests, through the same code.
  add_executable(bmptool ${BMPTOOL_SOURCES})
  target_link_libraries(bmptool PRIVATE velmora_pure)
endif()
