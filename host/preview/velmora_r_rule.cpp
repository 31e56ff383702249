#include "host/preview/velmora_r_rule.h"

#include "common/numbers.h"

namespace preview {

Size SizeInTwips(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 double twipsPerPixelX, double twipsPerPixelY) {
    Size size;
    size.widthTwips = numbers::ToInt16(double(right - left) * twipsPerPixelX).value_or(0);
    size.heightTwips = numbers::ToInt16(double(bottom - top) * twipsPerPixelY).value_or(0);
    return size;
}

}  // namespace preview
