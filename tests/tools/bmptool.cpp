// Writes test pictures and reads pixels of snapshot files, through the
// product's own bitmap code, for the end-to-end tests and the benchmark.
//   bmptool write OUT WIDTH HEIGHT black|white|stripes|bands|quadrants|sample
//     (stripes: 64 pixels wide; bands: 32 across the picture, whatever its width)
//   bmptool info FILE          -> "WIDTH HEIGHT", or the reason it is refused (exit 1)
//   bmptool pixel FILE X Y     -> "R G B" of the pixel X, Y counted from the top left
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bitmap.h"

namespace {

struct Rgb { std::uint8_t r, g, b; };

Rgb PatternAt(const std::string& pattern, int x, int y, int w, int h) {
    if (pattern == "white") return {255, 255, 255};
    if (pattern == "stripes") return (x / 64) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    if (pattern == "bands") return (std::int64_t(x) * 32 / w) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    if (pattern == "quadrants") {
        const bool right = x >= w / 2, bottom = y >= h / 2;
        if (!right && !bottom) return {255, 0, 0};
        if (right && !bottom) return {0, 255, 0};
        if (!right && bottom) return {0, 0, 255};
        return {255, 255, 255};
    }
    if (pattern == "sample") {  // a made-up desktop: gradient, two windows, a task bar
        auto in = [&](int l, int t, int r, int b) { return x >= l * w / 100 && x < r * w / 100 && y >= t * h / 100 && y < b * h / 100; };
        if (in(0, 95, 100, 100)) return {40, 40, 60};
        if (in(10, 10, 55, 14)) return {20, 90, 200};
        if (in(10, 14, 55, 60)) return {235, 235, 225};
        if (in(45, 40, 90, 44)) return {200, 60, 40};
        if (in(45, 44, 90, 85)) return {250, 250, 250};
        if (in(15, 20, 50, 22) || in(50, 50, 85, 52) || in(50, 56, 80, 58)) return {90, 90, 90};
        return {std::uint8_t(30 + 60 * x / w), std::uint8_t(80 + 90 * y / h), std::uint8_t(150 + 80 * x / w)};
    }
    return {0, 0, 0};
}

int Write(const char* out, int w, int h, const std::string& pattern) {
    const std::size_t stride = bmp::Stride24(w);
    std::vector<std::uint8_t> rows(stride * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = &rows[stride * std::size_t(h - 1 - y)];  // bottom row first
        for (int x = 0; x < w; ++x) {
            const Rgb c = PatternAt(pattern, x, y, w, h);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    const auto file = bmp::Encode24(w, h, rows.data());
    std::ofstream f(out, std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return f ? 0 : 1;
}

bool Load(const char* path, bmp::Image& image) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bmp::MemorySource src(bytes.data(), bytes.size());
    const bmp::ReadResult r = bmp::Read(src, 1 << 16, image);
    if (r != bmp::ReadResult::Ok) {
        std::printf("%s\n", bmp::Describe(r));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "write" && argc == 6) return Write(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    bmp::Image image;
    if (cmd == "info" && argc == 3) {
        if (!Load(argv[2], image)) return 1;
        std::printf("%d %d\n", image.width, image.height);
        return 0;
    }
    if (cmd == "pixel" && argc == 5) {
        if (!Load(argv[2], image)) return 1;
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        const int rows = std::abs(image.height);
        if (x < 0 || y < 0 || x >= image.width || y >= rows) return 2;
        const int stored = image.height > 0 ? rows - 1 - y : y;
        const std::uint8_t* p = &image.pixels[bmp::Stride24(image.width) * stored + 3 * std::size_t(x)];
        std::printf("%d %d %d\n", p[2], p[1], p[0]);
        return 0;
    }
    std::fprintf(stderr, "usage: bmptool write OUT W H PATTERN | info FILE | pixel FILE X Y\n");
    return 2;
}
