# host/button/: the button, on the toolkit.
velmora_sources(PURE_SOURCES command_rule.cpp)
velmora_sources(TOOLKIT_SOURCES command.cpp)
