// A device-independent bitmap whose rows the program writes and reads itself.
#pragma once

#include <windows.h>

namespace win {

// A DIB section of `width` x `height` pixels of `bitsPerPixel` (24 or 32),
// bottom row first as the bitmap file stores them; `rows` is told where its
// rows are. In memory of its own, or at `offset` in the file mapping
// `section`. Null when the system makes none.
HBITMAP MakeBottomUpDib(int width, int height, WORD bitsPerPixel, void** rows, HANDLE section = nullptr,
                        DWORD offset = 0);

}  // namespace win
