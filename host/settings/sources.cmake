# host/settings/: the settings file.
velmora_sources(PURE_SOURCES settings_rule.cpp)
# The seam on the real profile functions, shared with the test helper.
velmora_sources(PURE_WINDOWS_SOURCES settings_windows.cpp)
