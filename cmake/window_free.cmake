# The logic that needs no window, as one library: every Windows program links
# it, and a native tree builds it with its unit tests and fuzz targets, so that
# the rules are tested without Wine. Its files are each folder's PURE_SOURCES.

add_library(velmora_pure STATIC ${PURE_SOURCES})
if(WIN32)
  # The settings' seam on the real profile functions and the ANSI conversion, shared with the test helper.
  target_sources(velmora_pure PRIVATE ${PURE_WINDOWS_SOURCES})
endif()
target_include_directories(velmora_pure PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)

if(NOT WIN32)
  enable_testing()
  find_package(GTest REQUIRED)

  add_executable(unit_tests ${UNIT_TEST_SOURCES} ${SIM_WINMM_SOURCES})
  target_link_libraries(unit_tests PRIVATE velmora_pure GTest::gtest_main)
  target_compile_definitions(unit_tests PRIVATE VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(unit_tests)
  # The tests that run several threads at once are a program of their own,
  # whose every test carries the label "threads": the ThreadSanitizer step
  # picks them by it (ctest -L threads), whatever they are called.
  add_executable(threaded_unit_tests ${THREADED_TEST_SOURCES})
  target_link_libraries(threaded_unit_tests PRIVATE velmora_pure GTest::gtest_main)
  gtest_discover_tests(threaded_unit_tests PROPERTIES LABELS threads)

  if(VELMORA_FUZZ)
    # The library under test is instrumented for the fuzzer too, so that all
    # of the code a target reaches is; what links it links the sanitizers.
    target_compile_options(velmora_pure PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(velmora_pure INTERFACE -fsanitize=address,undefined)
    foreach(name IN LISTS FUZZ_TARGETS)
      add_executable(${name} tests/fuzz/${name}.cpp)
      target_link_libraries(${name} PRIVATE velmora_pure)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    endforeach()
  endif()
endif()
