#include "common/dib_section.h"

namespace win {

HBITMAP MakeBottomUpDib(int width, int height, WORD bitsPerPixel, void** rows, HANDLE section, DWORD offset) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, rows, section, offset);
}

}  // namespace win
