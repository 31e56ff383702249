// The snapshot bitmap: a Windows .bmp, 24 bits per pixel, 40-byte info header,
// bottom row first, rows padded to 4 bytes. The host writes it, the renderer
// reads it. Pure C++: no Windows header, so it builds natively for the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

// Bytes of one 24-bit row, padded to a multiple of 4. 0 when width is not positive.
std::uint64_t Stride24(std::int64_t width);

// The 54 header bytes of a 24-bit, uncompressed, bottom-up bitmap.
std::array<std::uint8_t, kHeadersSize> Headers24(std::int32_t width, std::int32_t height);

// Anything the reader can pull bytes from: a file handle in the programs, memory in tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Total size in bytes, known before reading.
    virtual std::uint64_t Size() const = 0;
    // Reads up to n bytes at the current position; returns how many arrived.
    virtual std::size_t Read(void* into, std::size_t n) = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t Read(void* into, std::size_t n) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

enum class ReadResult {
    Ok,
    ShortHeader,       // fewer than 14 bytes
    NotBitmap,         // no "BM"
    BadPixelOffset,    // pixel data would start inside the 54 header bytes, or beyond the file's end
    ShortInfo,         // the file ends inside its headers, or its info block reads short
    BadSize,           // width not positive, height 0, a side beyond the caller's limit
    Unsupported,       // compressed, or not 24 bits per pixel
    ShortPixels,       // pixel data shorter than the rows the upload reads
    TooLarge,          // rows beyond kMaxPixelBytes, or more than memory can hold now
    BadInfoSize,       // info header's own size under 40, or running past the pixel-data offset
};

const char* Describe(ReadResult r);

struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: negative means top row first
    std::vector<std::uint8_t> pixels;  // BGR, rows padded to 4 bytes
};

// The most pixel data the reader holds at once: room for a 16K screen
// (15360 x 8640 is 398 MB). Any side is read; a picture too large for the
// graphics card is scaled to fit by whoever uploads it.
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(512) << 20;

// Reads a snapshot in three reads (file header, info block, pixel data).
// Every size is checked against the source's length and kMaxPixelBytes
// before anything is allocated, so a hostile file can neither make it read
// past its end nor allocate more than the file holds. Only the rows are
// read, whatever larger image size the header claims. A negative height
// passes as stored. On failure `out` is left empty.
ReadResult Read(ByteSource& src, Image& out);
// How the reader makes room for the rows: the buffer resized to `size`
// bytes, or std::bad_alloc when there is no room now (the tests fail it).
using MakeRoom = void (*)(std::vector<std::uint8_t>& pixels, std::size_t size);
void Resize(std::vector<std::uint8_t>& pixels, std::size_t size);
// The same, also refusing a side longer than maxSide.
ReadResult Read(ByteSource& src, std::int32_t maxSide, Image& out, MakeRoom makeRoom = Resize);

// Whole file in memory: headers followed by the padded rows (bottom row first).
// `rowsBottomUp` must hold height * Stride24(width) bytes.
std::vector<std::uint8_t> Encode24(std::int32_t width, std::int32_t height,
                                   const std::uint8_t* rowsBottomUp);

// 32-bit BGRX rows (as a bottom-up DIB section holds them) to padded 24-bit rows.
std::vector<std::uint8_t> Rows24FromBgrx32(std::int32_t width, std::int32_t height,
                                           const std::uint8_t* bgrxBottomUp);

// A read image as 32-bit BGRX rows, bottom row first, whatever order it was stored in.
std::vector<std::uint8_t> Bgrx32BottomUp(const Image& image);

}  // namespace bmp
