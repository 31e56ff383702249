// Turns fuzz bytes into the wide text the host's readings take: each pair of
// bytes one UTF-16 unit, so every character (blanks, digits, kana, lone
// surrogates) can come up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::wstring FuzzText(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += wchar_t(data[i] | data[i + 1] << 8);
    if (size % 2) text += wchar_t(data[size - 1]);  // a single last byte stands for itself
    return text;
}
