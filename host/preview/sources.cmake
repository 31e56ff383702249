# host/preview/: the preview in the control panel's little screen.
velmora_sources(PURE_SOURCES velmora_r_rule.cpp)
velmora_sources(HOST_CODE_SOURCES velmora_r.cpp)
