// The preview window's size from the preview box's rectangle.
#pragma once

#include <cstdint>

namespace preview {

struct Size {
    std::int16_t widthTwips = 0;   // 0 when it does not fit 16 bits
    std::int16_t heightTwips = 0;
};

// Box rectangle in screen pixels; each side in twips, rounded to 16 bits, or 0.
Size SizeInTwips(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 double twipsPerPixelX, double twipsPerPixelY);

}  // namespace preview
