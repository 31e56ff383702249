# host/: Velmora.scr; each module folder names its own sources.
foreach(module toolkit button startup saver preview settings_dialog settings music)
  include(${CMAKE_CURRENT_LIST_DIR}/${module}/sources.cmake)
endforeach()
velmora_sources(HOST_RESOURCES host.rc)
