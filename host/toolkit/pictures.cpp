#include "host/toolkit/pictures.h"

#include <algorithm>
#include <cmath>

#include "host/toolkit/application.h"
#include "common/bitmap.h"
#include "common/dib_section.h"

namespace tk {

Picture::~Picture() { Free(); }

void Picture::Free() {
    selection_.reset();
    dc_.Reset();
    bitmap_.Reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool Picture::Create(int width, int height, COLORREF fill) {
    Free();
    if (width <= 0 || height <= 0) return false;
    void* bits = nullptr;
    bitmap_.Reset(win::MakeBottomUpDib(width, height, 32, &bits));  // bottom-up, as the bitmap file stores rows
    if (!bitmap_) return false;
    dc_.Reset(CreateCompatibleDC(nullptr));
    selection_.emplace(dc_.Get(), bitmap_.Get());
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    Fill(fill);
    return true;
}

bool Picture::LoadResource(int id) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return false;
    HGLOBAL handle = ::LoadResource(nullptr, found);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(handle));
    if (!data) return false;
    bmp::MemorySource source(data, SizeofResource(nullptr, found));
    bmp::Image image;
    if (bmp::Read(source, 1 << 15, image) != bmp::ReadResult::Ok) return false;
    const int rows = image.height < 0 ? -image.height : image.height;
    if (!Create(image.width, rows, RGB(0, 0, 0))) return false;
    GdiFlush();
    const auto pixels = bmp::Bgrx32BottomUp(image);
    std::copy(pixels.begin(), pixels.end(), bits_);
    return true;
}

void Picture::Draw(HDC target, int x, int y, int clipWidth, int clipHeight) const {
    if (empty()) return;
    BitBlt(target, x, y, std::min(width_, clipWidth), std::min(height_, clipHeight), dc_.Get(), 0, 0,
           SRCCOPY);
}

void Picture::DrawAtOwnSize(HDC target, int x, int y, int clipWidth, int clipHeight) const {
    constexpr double kOwnTwipsPerPixel = 15;
    const int width = ToPixelsX(width_ * kOwnTwipsPerPixel);
    const int height = ToPixelsY(height_ * kOwnTwipsPerPixel);
    if (width == width_ && height == height_) {
        Draw(target, x, y, clipWidth, clipHeight);
        return;
    }
    const win::SavedDcState clipped(target);
    IntersectClipRect(target, x, y, x + clipWidth, y + clipHeight);
    Stretch(target, x, y, width, height, 0, 0, width_, height_);
}

void Picture::Stretch(HDC target, int x, int y, int width, int height, int srcX, int srcY,
                      int srcWidth, int srcHeight) const {
    if (empty() || width <= 0 || height <= 0) return;
    // HALFTONE averages the source pixels: a squeezed edge keeps its colours.
    const int oldMode = SetStretchBltMode(target, HALFTONE);
    POINT oldOrigin;
    SetBrushOrgEx(target, 0, 0, &oldOrigin);
    StretchBlt(target, x, y, width, height, dc_.Get(), srcX, srcY, srcWidth, srcHeight, SRCCOPY);
    SetBrushOrgEx(target, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(target, oldMode);
}

void Picture::Fill(COLORREF colour) { Fill({0, 0, width_, height_}, colour); }

void Picture::Fill(const RECT& area, COLORREF colour) {
    if (empty()) return;
    const win::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc_.Get(), &area, brush.Get());
}

void Picture::Frame(RECT area, int thickness, COLORREF colour) {
    if (empty()) return;
    const win::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    for (int i = 0; i < thickness && area.right - area.left > 0 && area.bottom - area.top > 0; ++i) {
        FrameRect(dc_.Get(), &area, brush.Get());
        InflateRect(&area, -1, -1);
    }
}

void Picture::Line(int x1, int y1, int x2, int y2, COLORREF colour) {
    if (empty()) return;
    const win::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    const win::Selection selected(dc_.Get(), pen.Get());
    MoveToEx(dc_.Get(), x1, y1, nullptr);
    LineTo(dc_.Get(), x2, y2);
}

HFONT Font::Get(const FontSpec& spec) {
    if (font_ && spec == made_) return font_.Get();
    const int dpi = GetDeviceCaps(win::WindowDc(nullptr).Get(), LOGPIXELSY);
    LOGFONTW lf = {};
    lf.lfHeight = -LONG(std::lround(spec.size * dpi / 72.0));
    lf.lfWeight = spec.weight;
    lf.lfItalic = spec.italic;
    lf.lfUnderline = spec.underline;
    lf.lfStrikeOut = spec.strikethrough;
    lf.lfCharSet = BYTE(spec.charset);
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, spec.name.c_str(), LF_FACESIZE);
    font_.Reset(CreateFontIndirectW(&lf));
    made_ = spec;
    return font_.Get();
}

}  // namespace tk
