# host/startup/: the host's start, on top of the rest of it.
velmora_sources(PURE_SOURCES command_line.cpp)
velmora_sources(HOST_CODE_SOURCES start_up.cpp)
# The entry, which the host's crashing test build builds its own way.
velmora_sources(HOST_ENTRY main.cpp)
