# common/: what both programs share.
velmora_sources(PURE_SOURCES bitmap.cpp trace_rule.cpp numbers.cpp renderer_arguments.cpp arguments.cpp)
# The trace, the crash reports, the user's folder, the system libraries loaded
# at their first use, and the programs' own folder and the programs they run.
velmora_sources(COMMON_WINDOWS_SOURCES programs.cpp trace.cpp user_folder.cpp late_library.cpp crash_report.cpp
  file_pieces.cpp dib_section.cpp)
# The delay-load helper's hooks, in every build of the renderer.
velmora_sources(EFFECT_CODE_SOURCES late_imports.cpp)
# The hook points left empty: where the benchmark's and the crash tests' builds look in.
velmora_sources(NO_STEP_HOOKS step_hooks.cpp)
velmora_sources(NO_FAULT_HOOKS fault_hooks.cpp)
