# host/settings_dialog/: the settings dialog.
velmora_sources(PURE_SOURCES velmora_p_rule.cpp)
velmora_sources(HOST_CODE_SOURCES velmora_p.cpp settings_run.cpp)
