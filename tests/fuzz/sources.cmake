# tests/fuzz/: one target per file, name_fuzz.cpp, on velmora_pure.
set(FUZZ_TARGETS bitmap_fuzz numbers_fuzz command_line_fuzz settings_fuzz)
