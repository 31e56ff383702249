// The snapshot's mipmap chain, built on the processor before the upload: the
// picture scaled to power-of-two sides (each output pixel the average of the
// area it covers), then each level a 2 x 2 box average of the one before,
// down to 1 x 1. The sides are those the platform's mipmap builder chooses,
// and never beyond the largest texture the OpenGL allows. Pure C++: no Windows
// or OpenGL header, so it builds natively for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect/screen_geometry.h"

namespace effect {

struct MipSize {
    int width;
    int height;
    bool operator==(const MipSize& o) const { return width == o.width && height == o.height; }
};

// The power of two a side is scaled to: the one below it while the side is
// under one and a half times that, else the one above. 0 for a side below 1.
std::int64_t PowerOfTwoSide(std::int64_t side);

// Level 0 of a picture's chain: each side's power of two, both halved (never
// below 1) until neither is beyond maxSide.
MipSize LevelZeroSize(std::int64_t width, std::int64_t height, std::int64_t maxSide);

struct MipLevel {
    MipSize size;
    std::vector<std::uint8_t> bgr;  // 3 bytes a pixel, bottom row first, rows padded to 4 bytes
};

// Every level, from level 0 down to 1 x 1, of a picture given as 24-bit BGR
// rows, bottom row first, each `stride` bytes apart. Empty when a side is
// below 1. May throw std::bad_alloc for a very large picture.
std::vector<MipLevel> BuildMipmaps(const std::uint8_t* bgr, int width, int height, std::size_t stride,
                                   int maxSide);

// The same for the part `region` of such a picture, `region` given in its
// pixels with the top row 0 (a monitor's part of the whole desktop). Empty
// when the region is empty or reaches beyond the picture.
std::vector<MipLevel> BuildRegionMipmaps(const std::uint8_t* bgr, int width, int height, std::size_t stride,
                                         const ScreenRect& region, int maxSide);

// Levels built ahead for any size, as a texture of at most maxSide a side
// takes them: as they are while their level 0 fits, else rebuild(maxSide),
// built again from their picture for that limit (their own smaller levels
// are box averages, not the picture scaled as a build for the limit makes it).
template <class Rebuild>
std::vector<MipLevel> FitToLimit(std::vector<MipLevel> levels, int maxSide, Rebuild&& rebuild) {
    if (levels.empty() || (levels[0].size.width <= maxSide && levels[0].size.height <= maxSide)) return levels;
    return rebuild(maxSide);
}

}  // namespace effect
