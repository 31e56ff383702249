# The logic that needs no window, as one library: every Windows program links
# it, and a native tree builds it with its unit tests and fuzz targets, so that
# the rules are tested without Wine.

add_library(velmora_pure STATIC
  common/bitmap.cpp
  common/trace_rules.cpp
  effect/scene.cpp
  effect/frame_clock.cpp
  effect/pace_rule.cpp
  effect/rest.cpp
  effect/run_state.cpp
  effect/screen_geometry.cpp
  effect/mipmaps.cpp
  common/numbers.cpp
  common/renderer_arguments.cpp
  common/arguments.cpp
  host/toolkit/property_bag.cpp
  host/toolkit/awareness.cpp
  host/toolkit/reader_facts.cpp
  host/button/command_model.cpp
  host/settings_dialog/dialog_model.cpp
  host/settings/settings.cpp
  host/startup/command_line.cpp
  host/preview/preview_geometry.cpp
  host/saver/snapshot_places.cpp
  host/music/velmora_bgm.cpp
  host/music/music_hooks.cpp
  uninstall/uninstaller_command.cpp
)
if(WIN32)
  # The settings' seam on the real profile functions and the ANSI conversion, shared with the test helper.
  target_sources(velmora_pure PRIVATE host/settings/settings_windows.cpp host/toolkit/ansi.cpp)
endif()
target_include_directories(velmora_pure PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)

if(NOT WIN32)
  enable_testing()
  find_package(GTest REQUIRED)

  add_executable(unit_tests
    tests/unit/bitmap_test.cpp
    tests/unit/scene_test.cpp
    tests/unit/frame_clock_test.cpp
    tests/unit/pace_rule_test.cpp
    tests/unit/rest_test.cpp
    tests/unit/run_state_test.cpp
    tests/unit/pixel_format_test.cpp
    tests/unit/screen_geometry_test.cpp
    tests/unit/mipmaps_test.cpp
    tests/unit/numbers_test.cpp
    tests/unit/renderer_arguments_test.cpp
    tests/unit/settings_test.cpp
    tests/unit/startup_test.cpp
    tests/unit/command_test.cpp
    tests/unit/dialog_test.cpp
    tests/unit/snapshot_test.cpp
    tests/unit/music_test.cpp
    tests/unit/handles_test.cpp
    tests/unit/trace_rules_test.cpp
    tests/unit/uninstaller_command_test.cpp
    tests/unit/toolkit_test.cpp
    tests/sim/sim_winmm.cpp
  )
  target_link_libraries(unit_tests PRIVATE velmora_pure GTest::gtest_main)
  target_compile_definitions(unit_tests PRIVATE VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(unit_tests)

  if(VELMORA_FUZZ)
    # The code under test is compiled into each target itself so that all of it is instrumented.
    function(fuzz_target name)
      add_executable(${name} tests/fuzz/${name}.cpp ${ARGN})
      target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    endfunction()
    fuzz_target(bitmap_fuzz common/bitmap.cpp)
    fuzz_target(numbers_fuzz common/numbers.cpp)
    fuzz_target(command_line_fuzz host/startup/command_line.cpp common/arguments.cpp common/numbers.cpp)
    fuzz_target(settings_fuzz host/settings/settings.cpp common/numbers.cpp)
  endif()
endif()
