# The shipped Windows programs: Velmora.scr (the host), Velmora.dll (the
# renderer, a program despite its name) and Uninstall.exe, with the libraries
# they are made of. The test and benchmark builds of the same code, in
# variants.cmake, reuse the lists set here.

# The programs' manifests; the host also asks for the current common controls.
set(MANIFEST_NAME Host)
set(MANIFEST_DESCRIPTION "Velmora screen saver")
set(MANIFEST_DEPENDENCY [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
]=])
configure_file(cmake/app.manifest.in ${CMAKE_BINARY_DIR}/generated/host.manifest @ONLY)
set(MANIFEST_NAME Effect)
set(MANIFEST_DESCRIPTION "Velmora effect renderer")
set(MANIFEST_DEPENDENCY "")
configure_file(cmake/app.manifest.in ${CMAKE_BINARY_DIR}/generated/effect.manifest @ONLY)
set(MANIFEST_NAME Uninstall)
set(MANIFEST_DESCRIPTION "Velmora uninstall")
configure_file(cmake/app.manifest.in ${CMAKE_BINARY_DIR}/generated/uninstall.manifest @ONLY)

# Everything links statically: the files must run on a clean Windows.
# Symbols are stripped from the shipped files.
add_link_options(-static -static-libgcc -static-libstdc++ -s)
# The oldest Windows the programs run on, Windows 10, in their headers: an
# older one refuses to start them with its own message rather than failing
# on a missing function. The manifests list the same (cmake/app.manifest.in);
# a function newer than that is looked up at run time, never imported.
set(WINDOWS_MINIMUM_MAJOR 10)
set(WINDOWS_MINIMUM_MINOR 0)
add_link_options(-Wl,--major-os-version,${WINDOWS_MINIMUM_MAJOR},--minor-os-version,${WINDOWS_MINIMUM_MINOR}
                 -Wl,--major-subsystem-version,${WINDOWS_MINIMUM_MAJOR},--minor-subsystem-version,${WINDOWS_MINIMUM_MINOR})

enable_language(RC)
# What the programs do alike on Windows: the trace, the crash reports, the
# user's folder, the system libraries loaded at their first use, and their
# own folder and the programs they run.
add_library(velmora_common_win STATIC
  common/programs.cpp
  common/trace.cpp
  common/user_folder.cpp
  common/late_library.cpp
  common/crash_report.cpp
  common/file_pieces.cpp common/dib_section.cpp
)
target_link_libraries(velmora_common_win PUBLIC velmora_pure)

# The renderer's libraries other than the core ones every program imports
# are bound at their first call, not at its start: the loader looks for a
# program's imports in its own folder first unless they are among Windows'
# known DLLs, whereas a late load comes from the system folder alone (the
# delay-load helper's hooks load it so, whatever the search order). The
# functions' argument sizes, listed beside each library, give the 32-bit
# stand-ins of a missing one (common/late_imports.cpp).
set(LATE_IMPORTS)
set(LATE_SIZES "")
foreach(dll opengl32 glu32 shell32 wtsapi32)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${dll}.a
                  OUTPUT_VARIABLE system_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(late ${CMAKE_BINARY_DIR}/late/lib${dll}.a)
  add_custom_command(OUTPUT ${late} ${late}.inc
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DOBJCOPY=${CMAKE_OBJCOPY} -DLIBRARY=${system_library}
            -DDLL=${dll}.dll -DSTDCALL=$<EQUAL:${CMAKE_SIZEOF_VOID_P},4> -DOUTPUT=${late}
            -P ${CMAKE_SOURCE_DIR}/cmake/late_imports.cmake
    DEPENDS ${system_library} ${CMAKE_SOURCE_DIR}/cmake/late_imports.cmake)
  list(APPEND LATE_IMPORTS ${late})
  string(APPEND LATE_SIZES "#include \"lib${dll}.a.inc\"\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/late/late_imports.inc CONTENT "${LATE_SIZES}")
add_custom_target(velmora_late_imports DEPENDS ${LATE_IMPORTS})

# Every program and library of the tree, once linked, has each of its
# late-bound functions' slots checked: each must point at its thunk, or the
# function's first call crashes (cmake/check_late_imports.py names the
# program, the library and the function, and the link fails). The link map
# says where the tables are. Called once every target is defined.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(velmora_check_late_imports_of_every_program)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
      # Named from the tree, where the link runs: the tree's own path may
      # hold a comma, at which -Wl would split it.
      target_link_options(${target} PRIVATE -Wl,-Map=maps/${target}.map)
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/check_late_imports.py $<TARGET_FILE:${target}>
                ${CMAKE_BINARY_DIR}/maps/${target}.map
        VERBATIM)
    endif()
  endforeach()
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/maps)

add_library(velmora_effect_code OBJECT effect/renderer.cpp effect/display.cpp effect/rendering_context.cpp effect/rest_watch.cpp effect/draw.cpp effect/texture.cpp effect/snapshot_loader.cpp effect/pace.cpp effect/surface.cpp effect/escape_watch.cpp)
target_link_libraries(velmora_effect_code PUBLIC velmora_common_win)
# The delay-load helper's hooks for those libraries, in every build of the renderer.
target_sources(velmora_effect_code PRIVATE common/late_imports.cpp)
target_include_directories(velmora_effect_code PRIVATE ${CMAKE_BINARY_DIR}/late)
add_dependencies(velmora_effect_code velmora_late_imports)
# The hook points where the benchmark's builds look in: nothing in the others.
set(NO_STEP_HOOKS common/step_hooks.cpp)
set(NO_EFFECT_HOOKS ${NO_STEP_HOOKS} effect/effect_hooks.cpp)
# The hook point where the crash test builds look in, and what they do there.
set(NO_FAULT_HOOKS common/fault_hooks.cpp)
set(CRASH_HOOKS tests/e2e/helpers/crash_hooks.cpp)
# OpenGL and GLU; shell32 for the command line, wtsapi32 for the session's
# notifications; uuid holds the display state's GUID (no DLL).
set(EFFECT_LIBRARIES velmora_common_win ${LATE_IMPORTS} uuid)

add_executable(velmora_effect WIN32 effect/main.cpp ${NO_EFFECT_HOOKS} ${NO_FAULT_HOOKS} effect/effect.rc)
target_link_libraries(velmora_effect PRIVATE velmora_effect_code ${EFFECT_LIBRARIES})
add_dependencies(velmora_effect velmora_late_imports)
# The renderer ships as Velmora.dll although it is a program.
set_target_properties(velmora_effect PROPERTIES OUTPUT_NAME Velmora SUFFIX .dll)

set_source_files_properties(effect/effect.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_BINARY_DIR}/generated/effect.manifest;${CMAKE_BINARY_DIR}/generated/version.rc;${CMAKE_SOURCE_DIR}/assets/velmora.ico")
target_include_directories(velmora_effect PRIVATE ${CMAKE_BINARY_DIR}/generated)

# Our forms-and-controls layer and the button on it: the host's and the test helper's.
add_library(velmora_toolkit STATIC
  host/toolkit/application.cpp
  host/toolkit/pictures.cpp
  host/toolkit/run_loop.cpp
  host/toolkit/timers.cpp
  host/toolkit/control_base.cpp
  host/toolkit/forms.cpp
  host/toolkit/controls.cpp
  host/toolkit/reader_nodes.cpp
  host/toolkit/readers.cpp
  host/button/command.cpp
)
target_link_libraries(velmora_toolkit PUBLIC velmora_common_win user32 gdi32)
set(BUTTON_LOOKS normal highlight highlight_select selected pressed disable)
list(TRANSFORM BUTTON_LOOKS PREPEND ${CMAKE_SOURCE_DIR}/assets/button/)
list(TRANSFORM BUTTON_LOOKS APPEND .bmp)

# The host's code, and its entry, which its crashing test build builds its own way.
set(HOST_ENTRY host/startup/main.cpp)
add_library(velmora_host_code OBJECT
  host/startup/start_up.cpp
  host/saver/velmora_s.cpp
  host/saver/saver_run.cpp
  host/saver/snapshot_windows.cpp
  host/preview/velmora_r.cpp
  host/settings_dialog/velmora_p.cpp
  host/settings_dialog/settings_run.cpp
)
target_link_libraries(velmora_host_code PUBLIC velmora_toolkit)
# The sound library's seam is built into each host: the music tests' build takes another winmm.dll.
set(HOST_SOURCES ${HOST_ENTRY} host/music/winmm_windows.cpp)
set(HOST_LIBRARIES velmora_host_code velmora_toolkit kernel32 advapi32)
add_executable(velmora_host WIN32 ${HOST_SOURCES} ${NO_STEP_HOOKS} ${NO_FAULT_HOOKS} host/host.rc)
target_link_libraries(velmora_host PRIVATE ${HOST_LIBRARIES})
target_link_options(velmora_host PRIVATE -municode)
set_source_files_properties(host/host.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_BINARY_DIR}/generated/host.manifest;${CMAKE_BINARY_DIR}/generated/version.rc;${CMAKE_SOURCE_DIR}/assets/preview.bmp;${BUTTON_LOOKS};${CMAKE_SOURCE_DIR}/assets/velmora.ico;${CMAKE_SOURCE_DIR}/assets/hand.cur;${CMAKE_SOURCE_DIR}/assets/mark_off.bmp;${CMAKE_SOURCE_DIR}/assets/mark_on.bmp")
# The host ships as Velmora.scr, the screen-saver extension.
set_target_properties(velmora_host PROPERTIES OUTPUT_NAME Velmora SUFFIX .scr)

# Uninstall.exe, which the uninstall entry names: it runs the real
# uninstaller on its folder and ends with its exit code once it is done.
set(UNINSTALL_SOURCES uninstall/main.cpp uninstall/private_folder.cpp uninstall/removal.cpp)
add_executable(velmora_uninstall WIN32 ${UNINSTALL_SOURCES} uninstall/folder_hooks.cpp uninstall/uninstall.rc)
target_link_libraries(velmora_uninstall PRIVATE velmora_common_win)
target_link_options(velmora_uninstall PRIVATE -municode)
set_source_files_properties(uninstall/uninstall.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_BINARY_DIR}/generated/uninstall.manifest;${CMAKE_BINARY_DIR}/generated/version.rc;${CMAKE_SOURCE_DIR}/assets/velmora.ico")
target_include_directories(velmora_uninstall PRIVATE ${CMAKE_BINARY_DIR}/generated)
set_target_properties(velmora_uninstall PROPERTIES OUTPUT_NAME Uninstall)
