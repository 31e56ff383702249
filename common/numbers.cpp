#include "common/numbers.h"

#include <cmath>
#include <cstdlib>

namespace numbers {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Scans a number at text[pos..]: sign, digits, a decimal point, an exponent.
// With skipBlanks, blanks anywhere in it are passed over. Returns the text of
// what it accepted (blanks dropped) and moves pos past it.
std::string Scan(const std::wstring& text, std::size_t& pos, bool skipBlanks, bool& sawDigit) {
    std::string accepted;
    sawDigit = false;
    auto skip = [&] {
        while (skipBlanks && pos < text.size() && IsBlank(text[pos])) ++pos;
    };
    skip();
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) accepted += char(text[pos++]);
    bool point = false;
    for (;; ++pos) {
        skip();
        if (pos >= text.size()) break;
        const wchar_t c = text[pos];
        if (IsDigit(c)) {
            accepted += char(c);
            sawDigit = true;
        } else if (c == L'.' && !point) {
            accepted += '.';
            point = true;
        } else {
            break;
        }
    }
    // An exponent counts only when digits follow it.
    if (sawDigit && pos < text.size() && (text[pos] == L'e' || text[pos] == L'E')) {
        std::size_t p = pos + 1;
        std::string exponent = "e";
        if (p < text.size() && (text[p] == L'+' || text[p] == L'-')) exponent += char(text[p++]);
        if (p < text.size() && IsDigit(text[p])) {
            while (p < text.size() && IsDigit(text[p])) exponent += char(text[p++]);
            accepted += exponent;
            pos = p;
        }
    }
    return accepted;
}

double Parse(const std::string& accepted) {
    const double v = std::strtod(accepted.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

std::optional<std::int64_t> RoundHalfEven(double value, double low, double high) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    if (r < low || r > high) return std::nullopt;
    return std::int64_t(r);
}

}  // namespace

double ReadNumber(const std::wstring& text) {
    std::size_t pos = 0;
    bool sawDigit = false;
    const std::string accepted = Scan(text, pos, true, sawDigit);
    return sawDigit ? Parse(accepted) : 0;
}

std::optional<double> TextAsNumber(const std::wstring& text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    bool sawDigit = false;
    const std::string accepted = Scan(text, pos, false, sawDigit);
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (!sawDigit || pos != text.size()) return std::nullopt;
    const double v = std::strtod(accepted.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int16_t> ToInt16(double value) {
    const auto r = RoundHalfEven(value, -32768.0, 32767.0);
    if (!r) return std::nullopt;
    return std::int16_t(*r);
}

std::optional<std::int32_t> ToInt32(double value) {
    const auto r = RoundHalfEven(value, -2147483648.0, 2147483647.0);
    if (!r) return std::nullopt;
    return std::int32_t(*r);
}

std::optional<std::uint32_t> HexNumber(const std::wstring& text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != L'&' || (text[1] != L'H' && text[1] != L'h'))
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const wchar_t c = text[i];
        int digit;
        if (IsDigit(c)) digit = c - L'0';
        else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
        else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        else return std::nullopt;
        value = value << 4 | std::uint32_t(digit);
    }
    return value;
}

std::string SignedText(std::int32_t value) {
    return (value < 0 ? "-" : " ") + std::to_string(std::llabs(std::int64_t(value)));
}

}  // namespace numbers
