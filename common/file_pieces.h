// Reads and writes of a file however large: ReadFile and WriteFile take 32-bit
// counts, so a transfer goes in pieces of at most 1 GiB, and a large one on
// 64-bit stays whole.
#pragma once

#include <windows.h>

#include <cstddef>

namespace win {

// The bytes read into `into`: fewer than `size` only at the file's end or
// where a read failed.
std::size_t ReadWhole(HANDLE file, void* into, std::size_t size);

// True once every byte is written; false at the first failure, with the
// system's last error set (ERROR_DISK_FULL where a write stopped short: a
// file's write stops short only so).
bool WriteWhole(HANDLE file, const void* data, std::size_t size);

}  // namespace win
