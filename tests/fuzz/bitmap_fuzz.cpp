// libFuzzer target: the snapshot reader must survive any bytes.
#include <cstdint>
#include <cstddef>

#include "common/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bmp::MemorySource source(data, size);
    bmp::Image image;
    if (bmp::Read(source, image) == bmp::ReadResult::Ok) {
        // What the upload will read must be there, and nothing more.
        const std::uint64_t need =
            bmp::Stride24(image.width) * std::uint64_t(image.height < 0 ? -std::int64_t(image.height) : image.height);
        if (image.pixels.size() != need) __builtin_trap();
        volatile std::uint8_t last = image.pixels[need - 1];
        (void)last;
    }
    return 0;
}
