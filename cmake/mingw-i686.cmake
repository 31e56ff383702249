# 32-bit Windows: runs under the 32-bit Wine of scripts/wine32.sh where the kernel runs i386 code.
set(VELMORA_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
