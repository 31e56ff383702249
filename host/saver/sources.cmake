# host/saver/: the saver's run, the snapshot and the renderer it starts.
velmora_sources(PURE_SOURCES snapshot_rule.cpp)
velmora_sources(HOST_CODE_SOURCES velmora_s.cpp saver_run.cpp snapshot_windows.cpp)
