// Pictures and fonts: the persistent images that forms, picture boxes and
// user controls draw into, the pictures stored with the program, and fonts
// made from a control's font object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/toolkit/property_bag.h"

#include "common/handles.h"

namespace tk {

// A 32-bit, bottom-up DIB section with its own memory DC.
class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Create(int width, int height, COLORREF fill);
    // Pictures stored as resources are 24-bit bitmaps, read by the snapshot reader.
    bool LoadResource(int id);
    // Draws at natural size at (x, y), cut off at clipWidth x clipHeight.
    void Draw(HDC target, int x, int y, int clipWidth, int clipHeight) const;
    // The same for a picture stored with the program: it is drawn for 96 dpi,
    // 15 twips a pixel, so on a scaled screen it keeps its size in twips and
    // is stretched to it.
    void DrawAtOwnSize(HDC target, int x, int y, int clipWidth, int clipHeight) const;
    // Stretches a source rectangle of this picture into a destination rectangle, in pixels.
    void Stretch(HDC target, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                 int srcHeight) const;

    void Fill(COLORREF colour);
    void Fill(const RECT& area, COLORREF colour);
    // A frame `thickness` pixels wide just inside the rectangle.
    void Frame(RECT area, int thickness, COLORREF colour);
    // A line one pixel wide from (x1, y1) up to, not including, (x2, y2).
    void Line(int x1, int y1, int x2, int y2, COLORREF colour);

    HDC dc() const { return dc_.Get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return !bitmap_; }

private:
    void Free();
    // Destroyed in reverse: the bitmap is put out of the DC, the DC deleted, then the bitmap.
    win::GdiObject<HBITMAP> bitmap_;
    win::MemoryDc dc_;
    std::optional<win::Selection> selection_;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A GDI font made from a font object, remade when the object changes.
class Font {
public:
    HFONT Get(const FontSpec& spec);

private:
    win::GdiObject<HFONT> font_;
    FontSpec made_;
};

}  // namespace tk
