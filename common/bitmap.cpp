#include "common/bitmap.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace bmp {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::int32_t I32(const std::uint8_t* p) { return std::int32_t(U32(p)); }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

constexpr std::uint32_t kBiRgb = 0;

static_assert(kMaxPixelBytes <= SIZE_MAX / 2, "the cap must fit a 32-bit process's sizes");

}  // namespace

std::uint64_t Stride24(std::int64_t width) {
    if (width <= 0) return 0;
    return (std::uint64_t(width) * 24 + 31) / 32 * 4;
}

std::array<std::uint8_t, kHeadersSize> Headers24(std::int32_t width, std::int32_t height) {
    std::array<std::uint8_t, kHeadersSize> h{};
    const std::uint64_t pixelBytes = Stride24(width) * std::uint64_t(std::llabs(height));
    h[0] = 'B';
    h[1] = 'M';
    Put32(&h[2], std::uint32_t(kHeadersSize + pixelBytes));
    Put32(&h[10], std::uint32_t(kHeadersSize));
    Put32(&h[14], std::uint32_t(kInfoHeaderSize));
    Put32(&h[18], std::uint32_t(width));
    Put32(&h[22], std::uint32_t(height));
    Put16(&h[26], 1);
    Put16(&h[28], 24);
    Put32(&h[30], kBiRgb);
    Put32(&h[34], std::uint32_t(pixelBytes));
    // Resolution and colour counts stay 0.
    return h;
}

std::size_t MemorySource::Read(void* into, std::size_t n) {
    const std::size_t left = size_ - pos_;
    if (n > left) n = left;
    if (n) std::memcpy(into, data_ + pos_, n);
    pos_ += n;
    return n;
}

const char* Describe(ReadResult r) {
    switch (r) {
        case ReadResult::Ok: return "ok";
        case ReadResult::ShortHeader: return "short file header";
        case ReadResult::NotBitmap: return "not a bitmap";
        case ReadResult::BadPixelOffset: return "bad pixel-data offset";
        case ReadResult::ShortInfo: return "short info block";
        case ReadResult::BadSize: return "bad image size";
        case ReadResult::Unsupported: return "not 24-bit uncompressed";
        case ReadResult::ShortPixels: return "short pixel data";
        case ReadResult::TooLarge: return "too large to hold";
        case ReadResult::BadInfoSize: return "bad info header size";
    }
    return "?";
}

ReadResult Read(ByteSource& src, Image& out) {
    return Read(src, std::numeric_limits<std::int32_t>::max(), out);
}

void Resize(std::vector<std::uint8_t>& pixels, std::size_t size) { pixels.resize(size); }

namespace {

// What the headers say of the pixels.
struct Layout {
    std::uint32_t pixelOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
};

// The file header and the info block up to the pixel data, each checked
// against the file's size before it is read.
ReadResult ReadHeaders(ByteSource& src, std::uint64_t fileSize, Layout& layout) {
    std::uint8_t fileHeader[kFileHeaderSize];
    if (src.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader) return ReadResult::ShortHeader;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return ReadResult::NotBitmap;

    layout.pixelOffset = U32(&fileHeader[10]);
    if (layout.pixelOffset < kHeadersSize) return ReadResult::BadPixelOffset;
    // A file that ends inside the headers is short; one that has them whole
    // but gives an offset beyond its end names a wrong offset.
    if (fileSize < kHeadersSize) return ReadResult::ShortInfo;
    if (layout.pixelOffset > fileSize) return ReadResult::BadPixelOffset;
    // The info block runs up to the pixel data, inside the file, as checked
    // before we allocate for it.
    std::vector<std::uint8_t> info(layout.pixelOffset - kFileHeaderSize);
    if (src.Read(info.data(), info.size()) != info.size()) return ReadResult::ShortInfo;
    // Its own size: the 40-byte kind or a larger one, ending before the pixel data.
    const std::uint32_t infoHeaderSize = U32(&info[0]);
    if (infoHeaderSize < kInfoHeaderSize || infoHeaderSize > info.size()) return ReadResult::BadInfoSize;

    layout.width = I32(&info[4]);
    layout.height = I32(&info[8]);
    layout.bitsPerPixel = U16(&info[14]);
    layout.compression = U32(&info[16]);
    layout.imageSize = U32(&info[20]);
    return ReadResult::Ok;
}

// The rows' size in bytes, once the picture's size and kind are ones we read
// and the file holds what its headers claim.
ReadResult CheckRows(const Layout& layout, std::int32_t maxSide, std::uint64_t fileSize, std::uint64_t& rowBytes) {
    if (layout.width <= 0 || layout.height == 0) return ReadResult::BadSize;
    const std::int64_t rows = std::llabs(std::int64_t(layout.height));
    if (layout.width > maxSide || rows > maxSide) return ReadResult::BadSize;
    if (layout.bitsPerPixel != 24 || layout.compression != kBiRgb) return ReadResult::Unsupported;

    // Both sides fit in 31 bits and a stride in 33, so the product cannot overflow 64 bits.
    rowBytes = Stride24(layout.width) * std::uint64_t(rows);
    if (rowBytes > kMaxPixelBytes) return ReadResult::TooLarge;
    // An image size that is set must cover the rows and lie inside the file;
    // beyond the rows nothing is read, however much it claims.
    const std::uint64_t announced = layout.imageSize != 0 ? layout.imageSize : rowBytes;
    if (announced < rowBytes) return ReadResult::ShortPixels;
    if (std::uint64_t(layout.pixelOffset) + announced > fileSize) return ReadResult::ShortPixels;
    return ReadResult::Ok;
}

}  // namespace

ReadResult Read(ByteSource& src, std::int32_t maxSide, Image& out, MakeRoom makeRoom) {
    out = Image{};
    const std::uint64_t fileSize = src.Size();
    Layout layout;
    std::uint64_t rowBytes = 0;
    ReadResult result = ReadHeaders(src, fileSize, layout);
    if (result == ReadResult::Ok) result = CheckRows(layout, maxSide, fileSize, rowBytes);
    if (result != ReadResult::Ok) return result;

    std::vector<std::uint8_t> pixels;
    try {
        makeRoom(pixels, static_cast<std::size_t>(rowBytes));
    } catch (const std::bad_alloc&) {
        return ReadResult::TooLarge;  // a 32-bit process may find no room that large
    }
    if (src.Read(pixels.data(), pixels.size()) != pixels.size()) return ReadResult::ShortPixels;

    out.width = layout.width;
    out.height = layout.height;
    out.pixels = std::move(pixels);
    return ReadResult::Ok;
}

std::vector<std::uint8_t> Encode24(std::int32_t width, std::int32_t height,
                                   const std::uint8_t* rowsBottomUp) {
    const auto headers = Headers24(width, height);
    const std::size_t pixelBytes = std::size_t(Stride24(width) * std::uint64_t(std::llabs(height)));
    std::vector<std::uint8_t> file(kHeadersSize + pixelBytes);
    std::memcpy(file.data(), headers.data(), kHeadersSize);
    if (pixelBytes) std::memcpy(file.data() + kHeadersSize, rowsBottomUp, pixelBytes);
    return file;
}

std::vector<std::uint8_t> Rows24FromBgrx32(std::int32_t width, std::int32_t height,
                                           const std::uint8_t* bgrxBottomUp) {
    const std::size_t stride = std::size_t(Stride24(width));
    std::vector<std::uint8_t> rows(stride * std::size_t(height), 0);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = bgrxBottomUp + std::size_t(y) * std::size_t(width) * 4;
        std::uint8_t* to = &rows[std::size_t(y) * stride];
        for (std::int32_t x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return rows;
}

std::vector<std::uint8_t> Bgrx32BottomUp(const Image& image) {
    const std::int32_t rows = image.height < 0 ? -image.height : image.height;
    const std::size_t stride = std::size_t(Stride24(image.width));
    std::vector<std::uint8_t> out(std::size_t(image.width) * std::size_t(rows) * 4, 0);
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::int32_t stored = image.height < 0 ? rows - 1 - y : y;
        const std::uint8_t* from = &image.pixels[std::size_t(stored) * stride];
        std::uint8_t* to = &out[std::size_t(y) * std::size_t(image.width) * 4];
        for (std::int32_t x = 0; x < image.width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return out;
}

}  // namespace bmp
