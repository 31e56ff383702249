#include "common/file_pieces.h"

namespace win {
namespace {

constexpr std::size_t kPiece = 0x40000000;  // 1 GiB

DWORD PieceOf(std::size_t left) { return DWORD(left > kPiece ? kPiece : left); }

}  // namespace

std::size_t ReadWhole(HANDLE file, void* into, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        DWORD got = 0;
        if (!ReadFile(file, static_cast<char*>(into) + total, PieceOf(size - total), &got, nullptr) || got == 0)
            break;
        total += got;
    }
    return total;
}

bool WriteWhole(HANDLE file, const void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const DWORD piece = PieceOf(size - done);
        DWORD written = 0;
        if (!WriteFile(file, static_cast<const char*>(data) + done, piece, &written, nullptr)) return false;
        if (written != piece) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace win
