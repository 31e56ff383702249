# host/toolkit/: our forms-and-controls layer.
velmora_sources(PURE_SOURCES property_bag.cpp awareness.cpp reader_facts.cpp)
# The ANSI conversion, shared with the test helper.
velmora_sources(PURE_WINDOWS_SOURCES ansi.cpp)
velmora_sources(TOOLKIT_SOURCES application.cpp pictures.cpp run_loop.cpp timers.cpp control_base.cpp forms.cpp
                                controls.cpp reader_nodes.cpp readers.cpp)
