#include "effect/mipmaps.h"

#include <algorithm>

namespace effect {
namespace {

// Shares in 1/256: a weighted sum of bytes then fits 16 bits, which lets the
// compiler work on many bytes at once.
constexpr int kShift = 8;
constexpr std::uint32_t kOne = 1u << kShift;

// For each output pixel of a line scaled from `in` pixels to `out`: the input
// pixels under it and the share of its area each covers, summing to exactly
// kOne, so a flat colour stays exactly that colour. Every output pixel has the
// same number of taps (unused ones weigh 0), so the loops over them are plain.
struct Taps {
    int count = 0;
    std::vector<std::uint32_t> first;   // first input pixel, per output pixel
    std::vector<std::uint16_t> weight;  // `count` per output pixel

    Taps(std::int64_t in, std::int64_t out) {
        // In units of 1/out of an input pixel, output pixel o spans [o * in, (o + 1) * in)
        // and input pixel i spans [i * out, (i + 1) * out): every overlap is a whole number.
        const auto firstOf = [&](std::int64_t o) { return o * in / out; };
        const auto endOf = [&](std::int64_t o) { return ((o + 1) * in + out - 1) / out; };
        for (std::int64_t o = 0; o < out; ++o) count = std::max(count, int(endOf(o) - firstOf(o)));
        first.resize(std::size_t(out));
        weight.assign(std::size_t(out) * std::size_t(count), 0);
        for (std::int64_t o = 0; o < out; ++o) {
            const std::int64_t lo = o * in, hi = lo + in;
            // Near the end the taps start earlier; the extra ones in front weigh 0.
            const std::int64_t start = std::min(firstOf(o), in - count);
            first[std::size_t(o)] = std::uint32_t(start);
            std::uint16_t* w = &weight[std::size_t(o) * std::size_t(count)];
            std::uint32_t sum = 0;
            int largest = 0;
            for (std::int64_t i = firstOf(o); i < endOf(o); ++i) {
                const std::int64_t overlap = std::min(hi, (i + 1) * out) - std::max(lo, i * out);
                const int k = int(i - start);
                w[k] = std::uint16_t((overlap * kOne + in / 2) / in);
                sum += w[k];
                if (w[k] > w[largest]) largest = k;
            }
            w[largest] = std::uint16_t(w[largest] + kOne - sum);  // what rounding left goes to the largest share
        }
    }
};

// Bytes of a row of 3-byte pixels, padded to a multiple of 4.
std::size_t Stride(int width) { return (std::size_t(width) * 3 + 3) / 4 * 4; }

// Level 0: each row first blended down the columns into one line (where the
// height changes), then scaled across. One line is reused for every row, so
// nothing but the level itself is written to fresh memory: on a busy machine
// the first touch of each fresh page costs more than the arithmetic.
MipLevel ScaleToLevelZero(const std::uint8_t* bgr, int width, int height, std::size_t stride, MipSize size) {
    MipLevel level{size, std::vector<std::uint8_t>(Stride(size.width) * std::size_t(size.height))};
    const std::size_t lineBytes = std::size_t(width) * 3;
    const Taps down(height, size.height);
    const Taps across(width, size.width);
    std::vector<std::uint16_t> sums(lineBytes);
    std::vector<std::uint8_t> line(lineBytes);
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* row;
        if (size.height == height) {
            row = bgr + std::size_t(y) * stride;
        } else {
            std::fill(sums.begin(), sums.end(), std::uint16_t(0));
            for (int k = 0; k < down.count; ++k) {
                const std::uint16_t w = down.weight[std::size_t(y) * std::size_t(down.count) + std::size_t(k)];
                if (w == 0) continue;
                const std::uint8_t* from = bgr + std::size_t(down.first[std::size_t(y)] + std::uint32_t(k)) * stride;
                for (std::size_t i = 0; i < lineBytes; ++i) sums[i] = std::uint16_t(sums[i] + w * from[i]);
            }
            for (std::size_t i = 0; i < lineBytes; ++i) line[i] = std::uint8_t((sums[i] + kOne / 2) >> kShift);
            row = line.data();
        }
        std::uint8_t* to = &level.bgr[std::size_t(y) * Stride(size.width)];
        if (size.width == width) {
            std::copy_n(row, lineBytes, to);
            continue;
        }
        const std::size_t count = std::size_t(across.count);
        const std::uint16_t* w = across.weight.data();
        for (int x = 0; x < size.width; ++x, to += 3, w += count) {
            const std::uint8_t* from = row + std::size_t(across.first[std::size_t(x)]) * 3;
            std::uint32_t b = 0, g = 0, r = 0;
            for (std::size_t k = 0; k < count; ++k, from += 3) {
                b += w[k] * from[0];
                g += w[k] * from[1];
                r += w[k] * from[2];
            }
            to[0] = std::uint8_t((b + kOne / 2) >> kShift);
            to[1] = std::uint8_t((g + kOne / 2) >> kShift);
            to[2] = std::uint8_t((r + kOne / 2) >> kShift);
        }
    }
    return level;
}

// The next level: each pixel the average of the 2 x 2 (or, on a side of 1, 2 x 1) below it.
MipLevel Halve(const MipLevel& from) {
    const int w = from.size.width, h = from.size.height;
    MipLevel to{{std::max(1, w / 2), std::max(1, h / 2)}, {}};
    to.bgr.resize(Stride(to.size.width) * std::size_t(to.size.height));
    // The second pixel across and the second row down; the same pixel on a side of 1.
    const std::size_t across = w > 1 ? 3 : 0;
    const std::size_t down = h > 1 ? Stride(w) : 0;
    for (int y = 0; y < to.size.height; ++y) {
        const std::uint8_t* a = &from.bgr[std::size_t(h > 1 ? 2 * y : y) * Stride(w)];
        std::uint8_t* out = &to.bgr[std::size_t(y) * Stride(to.size.width)];
        for (int x = 0; x < to.size.width; ++x, a += 2 * across, out += 3)
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t((a[c] + a[c + across] + a[c + down] + a[c + down + across] + 2) / 4);
    }
    return to;
}

}  // namespace

std::int64_t PowerOfTwoSide(std::int64_t side) {
    if (side < 1) return 0;
    std::int64_t below = 1;
    while (below * 2 <= side) below *= 2;
    return side * 2 < below * 3 ? below : below * 2;
}

MipSize LevelZeroSize(std::int64_t width, std::int64_t height, std::int64_t maxSide) {
    std::int64_t w = PowerOfTwoSide(width), h = PowerOfTwoSide(height);
    if (w == 0 || h == 0) return {0, 0};
    maxSide = std::max<std::int64_t>(maxSide, 1);
    while (w > maxSide || h > maxSide) {
        w = std::max<std::int64_t>(1, w / 2);
        h = std::max<std::int64_t>(1, h / 2);
    }
    return {int(w), int(h)};
}

std::vector<MipLevel> BuildMipmaps(const std::uint8_t* bgr, int width, int height, std::size_t stride,
                                   int maxSide) {
    std::vector<MipLevel> levels;
    const MipSize size = LevelZeroSize(width, height, maxSide);
    if (size.width == 0) return levels;
    levels.push_back(ScaleToLevelZero(bgr, width, height, stride, size));
    while (levels.back().size.width > 1 || levels.back().size.height > 1) levels.push_back(Halve(levels.back()));
    return levels;
}

std::vector<MipLevel> BuildRegionMipmaps(const std::uint8_t* bgr, int width, int height, std::size_t stride,
                                         const ScreenRect& region, int maxSide) {
    if (region.Empty() || region.left < 0 || region.top < 0 || region.right > width || region.bottom > height)
        return {};
    // Rows are stored bottom first: the region's lowest row is this many rows up.
    const std::size_t rowsBelow = std::size_t(height - region.bottom);
    return BuildMipmaps(bgr + rowsBelow * stride + std::size_t(region.left) * 3, region.Width(), region.Height(),
                        stride, maxSide);
}

}  // namespace effect
