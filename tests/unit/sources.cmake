# tests/unit/: one file per subject, named for it.
velmora_sources(UNIT_TEST_SOURCES
  bitmap_test.cpp scene_test.cpp frame_clock_test.cpp pace_rule_test.cpp rest_rule_test.cpp pixel_format_test.cpp
  screen_geometry_test.cpp mipmaps_test.cpp numbers_test.cpp renderer_arguments_test.cpp settings_rule_test.cpp
  command_line_test.cpp renderer_watch_test.cpp saver_start_test.cpp velmora_r_rule_test.cpp
  command_rule_test.cpp velmora_p_rule_test.cpp snapshot_rule_test.cpp velmora_bgm_test.cpp handles_test.cpp
  trace_rule_test.cpp uninstaller_command_test.cpp loop_turn_test.cpp awareness_test.cpp reader_facts_test.cpp
  run_state_test.cpp)
# The tests that run several threads at once, run under ThreadSanitizer too.
velmora_sources(THREADED_TEST_SOURCES trace_rule_threads_test.cpp)
