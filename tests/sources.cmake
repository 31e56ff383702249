# tests/: the unit tests, the fuzz targets, the simulated music devices and the
# end-to-end tests' helper programs.
foreach(folder unit fuzz sim tools e2e/helpers)
  include(${CMAKE_CURRENT_LIST_DIR}/${folder}/sources.cmake)
endforeach()
