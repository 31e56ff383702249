#include "common/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>

namespace bmp {
// A result as the log tells it.
void PrintTo(ReadResult r, std::ostream* out) { *out << '"' << Describe(r) << '"'; }
}  // namespace bmp

namespace {

using bmp::ReadResult;

template <class Bytes>
void Put32(Bytes& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = std::uint8_t(v >> (8 * i));
}

// A file as a hostile or sloppy writer might make it: well-formed 24-bit
// headers for width x height, then `pixelBytes` bytes of data (-1: exactly the rows).
struct Spec {
    std::int32_t width = 3, height = 2;
    std::int64_t pixelBytes = -1;
    std::uint32_t pixelOffset = 54;
    std::int64_t statedOffset = -1;  // the pixel-data offset the header gives; -1: pixelOffset
    std::uint32_t infoSize = 40;     // the info header's own size field
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::int64_t imageSize = -1;  // -1: as the writer sets it
    const char* signature = "BM";
};

std::vector<std::uint8_t> Make(const Spec& s) {
    const auto h = bmp::Headers24(s.width, s.height);
    std::vector<std::uint8_t> f(h.begin(), h.end());
    f.resize(std::max<std::size_t>(s.pixelOffset, 54), 0xAB);
    std::memcpy(f.data(), s.signature, 2);
    Put32(f, 10, s.statedOffset >= 0 ? std::uint32_t(s.statedOffset) : s.pixelOffset);
    Put32(f, 14, s.infoSize);
    f[28] = std::uint8_t(s.bitsPerPixel);
    f[29] = std::uint8_t(s.bitsPerPixel >> 8);
    Put32(f, 30, s.compression);
    if (s.imageSize >= 0) Put32(f, 34, std::uint32_t(s.imageSize));
    const std::int64_t rows = std::llabs(std::int64_t(s.height));
    const std::int64_t n = s.pixelBytes >= 0 ? s.pixelBytes : std::int64_t(bmp::Stride24(s.width)) * rows;
    for (std::int64_t i = 0; i < n; ++i) f.push_back(std::uint8_t(i * 7));
    return f;
}

ReadResult ReadBytes(const std::vector<std::uint8_t>& f, bmp::Image& image) {
    bmp::MemorySource src(f.data(), f.size());
    return bmp::Read(src, image);
}

// A file of `size` bytes: `head`, then filler made up as it is read, so that
// pictures of hundreds of megabytes can be offered without being held.
class LongSource final : public bmp::ByteSource {
public:
    LongSource(std::vector<std::uint8_t> head, std::uint64_t size) : head_(std::move(head)), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t Read(void* into, std::size_t n) override {
        n = std::size_t(std::min<std::uint64_t>(n, size_ - pos_));
        auto* to = static_cast<std::uint8_t*>(into);
        for (std::size_t i = 0; i < n; ++i, ++pos_) to[i] = pos_ < head_.size() ? head_[pos_] : 0x5A;
        return n;
    }
    std::uint64_t delivered() const { return pos_; }

private:
    std::vector<std::uint8_t> head_;
    std::uint64_t size_;
    std::uint64_t pos_ = 0;
};

Spec with(void (*change)(Spec&)) {
    Spec s;
    change(s);
    return s;
}

struct FileCase {
    const char* name;
    Spec spec;
    ReadResult expected;
};
// Each file and what the reader makes of it.
const FileCase kFiles[] = {
    {"plain 3x2", {}, ReadResult::Ok},
    {"palette before the pixels", with([](Spec& s) { s.pixelOffset = 54 + 1024; }), ReadResult::Ok},
    {"image size 0 is computed", with([](Spec& s) { s.imageSize = 0; }), ReadResult::Ok},
    {"width 1023 with size 0 pads rows to 3072",
     with([](Spec& s) { s.width = 1023; s.height = 3; s.imageSize = 0; }), ReadResult::Ok},
    {"negative height passes as stored", with([](Spec& s) { s.height = -2; }), ReadResult::Ok},
    {"extra bytes after the rows", with([](Spec& s) { s.pixelBytes = 100; s.imageSize = 100; }), ReadResult::Ok},

    {"wrong signature", with([](Spec& s) { s.signature = "MB"; }), ReadResult::NotBitmap},
    {"pixel offset inside the headers", with([](Spec& s) { s.pixelOffset = 40; }), ReadResult::BadPixelOffset},
    {"pixel offset below 14", with([](Spec& s) { s.pixelOffset = 2; }), ReadResult::BadPixelOffset},
    {"pixel offset past the file's end", with([](Spec& s) { s.statedOffset = 0xFFFFFFF0; }),
     ReadResult::BadPixelOffset},
    {"pixel offset one past the file's end", with([](Spec& s) { s.statedOffset = 54 + 24 + 1; }),
     ReadResult::BadPixelOffset},
    {"a larger info header before the pixels", with([](Spec& s) { s.infoSize = 124; s.pixelOffset = 14 + 124; }),
     ReadResult::Ok},
    {"info header size of 0xFFFFFFFF", with([](Spec& s) { s.infoSize = 0xFFFFFFFF; }), ReadResult::BadInfoSize},
    {"info header size 0", with([](Spec& s) { s.infoSize = 0; }), ReadResult::BadInfoSize},
    {"info header of the 12-byte kind", with([](Spec& s) { s.infoSize = 12; }), ReadResult::BadInfoSize},
    {"info header running into the pixels", with([](Spec& s) { s.infoSize = 41; }), ReadResult::BadInfoSize},
    {"width 0", with([](Spec& s) { s.width = 0; s.pixelBytes = 0; }), ReadResult::BadSize},
    {"negative width", with([](Spec& s) { s.width = -3; s.pixelBytes = 24; }), ReadResult::BadSize},
    {"height 0", with([](Spec& s) { s.height = 0; }), ReadResult::BadSize},
    {"height INT_MIN", with([](Spec& s) { s.height = INT_MIN; s.pixelBytes = 0; }), ReadResult::BadSize},
    {"32 bits per pixel", with([](Spec& s) { s.bitsPerPixel = 32; }), ReadResult::Unsupported},
    {"run-length compressed", with([](Spec& s) { s.compression = 1; }), ReadResult::Unsupported},
    {"pixel data cut short", with([](Spec& s) { s.pixelBytes = 23; }), ReadResult::ShortPixels},
    {"image size smaller than the rows", with([](Spec& s) { s.imageSize = 8; }), ReadResult::ShortPixels},
    {"image size of 4 GiB in a tiny file", with([](Spec& s) { s.imageSize = 0xFFFFFFFF; }), ReadResult::ShortPixels},
    {"huge sides within the cap but no data",
     with([](Spec& s) { s.width = 8000; s.height = 8000; s.pixelBytes = 0; s.imageSize = 0; }),
     ReadResult::ShortPixels},
};

TEST(BitmapTest, ReaderAcceptsOrRefusesEachFile) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        bmp::Image image;
        const auto file = Make(c.spec);
        const ReadResult r = ReadBytes(file, image);
        EXPECT_EQ(r, c.expected) << bmp::Describe(r);
        if (r == ReadResult::Ok) {
            EXPECT_EQ(image.width, c.spec.width);
            EXPECT_EQ(image.height, c.spec.height);
            EXPECT_EQ(image.pixels.size(),
                      bmp::Stride24(c.spec.width) * std::uint64_t(std::llabs(c.spec.height)));
            EXPECT_EQ(image.pixels[0], 0) << "pixels start at the pixel-data offset";
        } else {
            EXPECT_TRUE(image.pixels.empty());
        }
    }
}

TEST(BitmapTest, EveryRefusalIsToldApart) {
    // The log names what is wrong with a file by these words alone.
    std::set<std::string> said;
    for (int r = int(ReadResult::Ok); r <= int(ReadResult::BadInfoSize); ++r) {
        const std::string text = bmp::Describe(ReadResult(r));
        EXPECT_NE(text, "?") << r;
        EXPECT_TRUE(said.insert(text).second) << "said twice: " << text;
    }
}

TEST(BitmapTest, AnySideIsReadUpToTheMemoryCap) {
    // Sides beyond what any graphics card takes as one texture: the uploader scales them.
    for (const auto& [width, height] : {std::pair{16385, 2}, {40000, 3}, {1, 70000}, {3, -40000}}) {
        Spec spec;
        spec.width = width;
        spec.height = height;
        bmp::Image image;
        ASSERT_EQ(ReadBytes(Make(spec), image), ReadResult::Ok) << width << " x " << height;
        EXPECT_EQ(image.pixels.size(), bmp::Stride24(width) * std::uint64_t(std::llabs(height)));
    }

    // Whole files larger than the cap are refused before anything is allocated
    // or read past the headers.
    const std::int32_t width = 16384;
    const std::int32_t rowsInCap = std::int32_t(bmp::kMaxPixelBytes / bmp::Stride24(width));
    for (const std::int32_t rows : {rowsInCap + 1, 16384, INT_MAX}) {
        auto head = bmp::Headers24(width, rows);
        Put32(head, 34, 0);  // image size 0: computed from the sides
        LongSource file({head.begin(), head.end()}, bmp::kHeadersSize + bmp::Stride24(width) * std::uint64_t(rows));
        bmp::Image image;
        EXPECT_EQ(bmp::Read(file, image), ReadResult::TooLarge) << rows << " rows";
        EXPECT_EQ(file.delivered(), bmp::kHeadersSize);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(BitmapTest, NoRoomForTheRowsIsTooLargeNotACrash) {
    // Within the cap, yet more than a 32-bit process finds in one piece at the moment.
    Spec spec;
    spec.width = 1920;
    spec.height = 1080;
    const auto bytes = Make(spec);
    bmp::MemorySource file(bytes.data(), bytes.size());
    bmp::Image image;
    const auto noRoom = [](std::vector<std::uint8_t>&, std::size_t) { throw std::bad_alloc(); };
    EXPECT_EQ(bmp::Read(file, 1 << 15, image, noRoom), ReadResult::TooLarge);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0);
}

TEST(BitmapTest, OnlyTheRowsAreReadWhateverImageSizeTheHeaderClaims) {
    const std::int32_t width = 1024, height = 768;
    const std::uint64_t rowBytes = bmp::Stride24(width) * height;
    for (const std::uint32_t claimed : {0xFFFFFF00u, 0x80000000u, std::uint32_t(rowBytes) + 1}) {
        auto head = bmp::Headers24(width, height);
        Put32(head, 34, claimed);
        LongSource file({head.begin(), head.end()}, bmp::kHeadersSize + std::uint64_t(claimed));
        bmp::Image image;
        ASSERT_EQ(bmp::Read(file, image), ReadResult::Ok) << claimed;
        EXPECT_EQ(file.delivered(), bmp::kHeadersSize + rowBytes) << "nothing past the last row";
        EXPECT_EQ(image.pixels.size(), rowBytes);
    }
}

TEST(BitmapTest, ACallerMayStillLimitTheSides) {
    Spec spec;
    spec.width = 300;
    const auto file = Make(spec);
    const struct { std::int32_t maxSide; ReadResult expected; } cases[] = {
        {300, ReadResult::Ok}, {299, ReadResult::BadSize}, {1, ReadResult::BadSize},
    };
    for (const auto& c : cases) {
        bmp::MemorySource src(file.data(), file.size());
        bmp::Image image;
        EXPECT_EQ(bmp::Read(src, c.maxSide, image), c.expected) << c.maxSide;
    }
}

TEST(BitmapTest, FilesCutShortAnywhereAreRefused) {
    const auto whole = Make({});
    const struct { std::size_t keep; ReadResult expected; } cuts[] = {
        {0, ReadResult::ShortHeader},  {13, ReadResult::ShortHeader}, {14, ReadResult::ShortInfo},
        {53, ReadResult::ShortInfo},   {54, ReadResult::ShortPixels}, {whole.size() - 1, ReadResult::ShortPixels},
    };
    for (const auto& c : cuts) {
        std::vector<std::uint8_t> file(whole.begin(), whole.begin() + c.keep);
        bmp::Image image;
        EXPECT_EQ(ReadBytes(file, image), c.expected) << "kept " << c.keep << " bytes";
    }
}

TEST(BitmapTest, RowsArePaddedToFourBytes) {
    const struct { std::int32_t width; std::uint64_t stride; } cases[] = {
        {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {1023, 3072}, {1024, 3072}, {0, 0}, {-5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(bmp::Stride24(c.width), c.stride) << c.width;
}

TEST(BitmapTest, WrittenFileHasTheSnapshotLayoutAndReadsBack) {
    const std::int32_t w = 5, h = 3;
    std::vector<std::uint8_t> rows(bmp::Stride24(w) * h);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i);
    const auto file = bmp::Encode24(w, h, rows.data());

    ASSERT_EQ(file.size(), 54u + 48u);
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), 102u);   // file size
    EXPECT_EQ(u32(10), 54u);   // pixel data right after the headers
    EXPECT_EQ(u32(14), 40u);   // info header size
    EXPECT_EQ(u32(18), 5u);
    EXPECT_EQ(u32(22), 3u);    // positive: bottom row first
    EXPECT_EQ(file[26], 1);    // planes
    EXPECT_EQ(file[28], 24);   // bits per pixel
    EXPECT_EQ(u32(30), 0u);    // no compression
    EXPECT_EQ(u32(34), 48u);   // image size

    bmp::Image image;
    ASSERT_EQ(ReadBytes(file, image), ReadResult::Ok);
    EXPECT_EQ(image.pixels, rows);
}

TEST(BitmapTest, ConversionsKeepEveryPixelInItsPlace) {
    // 3 x 2, bottom row first: blue, green, red bytes numbered by position.
    const std::int32_t w = 3, h = 2;
    std::vector<std::uint8_t> bgrx(w * h * 4);
    for (int i = 0; i < w * h; ++i) {
        bgrx[4 * i] = std::uint8_t(10 * i + 1);
        bgrx[4 * i + 1] = std::uint8_t(10 * i + 2);
        bgrx[4 * i + 2] = std::uint8_t(10 * i + 3);
        bgrx[4 * i + 3] = 0xEE;  // unused byte, must not leak into the file
    }
    const auto rows = bmp::Rows24FromBgrx32(w, h, bgrx.data());
    ASSERT_EQ(rows.size(), 2u * 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(rows.begin(), rows.begin() + 12),
              (std::vector<std::uint8_t>{1, 2, 3, 11, 12, 13, 21, 22, 23, 0, 0, 0}));

    // And back, through a file, also from a top-down file.
    bmp::Image image;
    ASSERT_EQ(ReadBytes(bmp::Encode24(w, h, rows.data()), image), ReadResult::Ok);
    auto back = bmp::Bgrx32BottomUp(image);
    for (std::size_t i = 3; i < bgrx.size(); i += 4) bgrx[i] = 0;
    EXPECT_EQ(back, bgrx);

    image.height = -h;  // same bytes read as top row first: rows swap places
    back = bmp::Bgrx32BottomUp(image);
    EXPECT_EQ(back[0], 31) << "the stored first row is now the top row";
    EXPECT_EQ(back[w * 4], 1);
}

TEST(BitmapTest, PreviewStillIsA152By112PictureOfTheEffect) {
    FILE* f = std::fopen(VELMORA_SOURCE_DIR "/assets/preview.bmp", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);

    bmp::Image image;
    ASSERT_EQ(ReadBytes(bytes, image), ReadResult::Ok);
    EXPECT_EQ(image.width, 152);
    EXPECT_EQ(std::llabs(image.height), 112);
    // Mostly black, with coloured light where the squares are.
    const auto px = bmp::Bgrx32BottomUp(image);
    int dark = 0, coloured = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const int b = px[i], g = px[i + 1], r = px[i + 2];
        if (r + g + b < 30) ++dark;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++coloured;
    }
    EXPECT_GT(dark, 152 * 112 / 3);
    EXPECT_GT(coloured, 100);
}

}  // namespace
