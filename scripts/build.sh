#!/usr/bin/env bash
# Builds everything: the native tests (plain, with address and undefined-behaviour sanitizers, and with the thread sanitizer), the fuzz targets, and both Windows builds.
# Output: build/win64/bin and build/win32/bin hold Velmora.scr and Velmora.dll side by side.
# JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# Every tree is configured on every run, with its options given again: CMake
# keeps its cache and redoes only what changed, so an option or toolchain
# changed here reaches an old tree too. (On a tree that has one, CMake calls
# the toolchain option unused; the tree keeps it, so that is no news.)
configure() {  # dir, extra args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli "$@" >/dev/null
}

configure build/native -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
configure build/sanitize -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
configure build/tsan -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE_THREAD=ON
configure build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVELMORA_FUZZ=ON
configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

for dir in native sanitize tsan fuzz win64 win32; do
  echo "build: $dir"
  cmake --build "build/$dir" -j "$jobs"
done
