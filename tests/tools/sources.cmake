# tests/tools/: writes and inspects bitmaps for the end-to-end tests, through the same code.
velmora_sources(BMPTOOL_SOURCES bmptool.cpp)
