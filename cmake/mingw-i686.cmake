# 32-bit Windows: builds here, cannot run under this machine's 64-bit-only Wine.
set(VELMORA_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
