#include "effect/pixel_format.h"

#include <gtest/gtest.h>

namespace {

using namespace effect;

// The other flags a format carries (drawn to a window, OpenGL, double
// buffered): they change nothing.
constexpr std::uint32_t kWindowFlags = 0x25;

struct Case {
    const char* what;
    std::uint32_t flags;
    bool software;
};

const Case kCases[] = {
    {"the display driver's own format", kWindowFlags, false},
    {"the system's generic format", kWindowFlags | kGenericFormat, true},
    {"a generic format a driver accelerates", kWindowFlags | kGenericFormat | kGenericAccelerated, false},
    {"accelerated alone, without generic", kWindowFlags | kGenericAccelerated, false},
    {"generic and nothing else", kGenericFormat, true},
};

TEST(PixelFormatTest, OnlyAGenericFormatNoDriverAcceleratesIsTheSystemsSoftware) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSoftwareFormat(c.flags), c.software);
    }
}

}  // namespace
