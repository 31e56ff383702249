# host/music/: the background music.
velmora_sources(PURE_SOURCES velmora_bgm.cpp music_hooks.cpp)
# The sound library's seam, built into each host: the music tests' build takes another winmm.dll.
velmora_sources(HOST_SEAM winmm_windows.cpp)
