// libFuzzer target: the number readings take any text.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_text.h"
#include "common/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = FuzzText(data, size);
    const double read = numbers::ReadNumber(text);
    if (!std::isfinite(read)) __builtin_trap();
    if (const auto whole = numbers::TextAsNumber(text)) {
        if (!std::isfinite(*whole)) __builtin_trap();
        // A text that is a number as a whole reads the same in part.
        if (numbers::ReadNumber(text) != *whole) __builtin_trap();
    }
    for (double v : {read, std::floor(read)}) {
        if (const auto n = numbers::ToInt16(v)) numbers::SignedText(*n);
        if (const auto n = numbers::ToInt32(v)) numbers::SignedText(*n);
    }
    numbers::HexNumber(text);
    return 0;
}
