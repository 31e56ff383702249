// Text-to-number rules of both programs (the toolkit's and the renderer's command line), in one place.
//
// Two readings differ on purpose:
//  - ReadNumber reads as much of a number as it finds: blanks are skipped,
//    reading stops at the first character that cannot continue the number,
//    and no digits give 0 ("/p 650" handle, "650abc" -> 650).
//  - TextAsNumber takes the whole text as a number, blanks around it allowed,
//    and fails on anything else ("3.7" -> 3.7, "abc" -> none, "" -> none).
// Conversions to 16 and 32 bits round halves to even and fail outside the range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace numbers {

double ReadNumber(const std::wstring& text);
std::optional<double> TextAsNumber(const std::wstring& text);

std::optional<std::int16_t> ToInt16(double value);
std::optional<std::int32_t> ToInt32(double value);

// A colour text such as "&HC6C5D7": "&H" followed by 1 to 8 hexadecimal digits.
std::optional<std::uint32_t> HexNumber(const std::wstring& text);

// Signed decimal as the settings file stores it: " 2", " 0", "-1".
std::string SignedText(std::int32_t value);

}  // namespace numbers
