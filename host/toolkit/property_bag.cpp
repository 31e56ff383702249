#include "host/toolkit/property_bag.h"

#include <cmath>

#include "common/numbers.h"

namespace tk {
namespace {

std::optional<double> AsNumber(const PropertyValue& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return double(*n);
    if (const auto* t = std::get_if<std::wstring>(&v)) return numbers::TextAsNumber(*t);
    return std::nullopt;
}

}  // namespace

bool SameValue(const PropertyValue& a, const PropertyValue& b) {
    if (a.index() == b.index()) return a == b;
    if (std::holds_alternative<FontSpec>(a) || std::holds_alternative<FontSpec>(b)) return false;
    const auto x = AsNumber(a);
    const auto y = AsNumber(b);
    return x && y && *x == *y;
}

std::optional<bool> AsBool(const PropertyValue& v) {
    if (const auto* t = std::get_if<std::wstring>(&v)) {
        if (*t == L"True") return true;
        if (*t == L"False") return false;
    }
    const auto n = AsNumber(v);
    if (!n) return std::nullopt;
    return *n != 0;
}

std::optional<std::int16_t> AsInt16(const PropertyValue& v) {
    const auto n = AsNumber(v);
    return n ? numbers::ToInt16(*n) : std::nullopt;
}

std::optional<std::int32_t> AsInt32(const PropertyValue& v) {
    const auto n = AsNumber(v);
    return n ? numbers::ToInt32(*n) : std::nullopt;
}

std::optional<std::uint8_t> AsByte(const PropertyValue& v) {
    const auto n = AsInt32(v);
    if (!n || *n < 0 || *n > 255) return std::nullopt;
    return std::uint8_t(*n);
}

std::optional<std::wstring> AsText(const PropertyValue& v) {
    if (const auto* t = std::get_if<std::wstring>(&v)) return *t;
    if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_wstring(*n);
    return std::nullopt;
}

std::optional<FontSpec> AsFont(const PropertyValue& v) {
    if (const auto* f = std::get_if<FontSpec>(&v)) return *f;
    return std::nullopt;
}

PropertyBag::PropertyBag(std::initializer_list<std::pair<std::string, PropertyValue>> stored)
    : values_(stored) {}

PropertyValue PropertyBag::Read(const std::string& name, const PropertyValue& fallback) const {
    for (const auto& [key, value] : values_)
        if (key == name) return value;
    return fallback;
}

void PropertyBag::Write(const std::string& name, const PropertyValue& value,
                        const PropertyValue& fallback) {
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (it->first != name) continue;
        if (SameValue(value, fallback))
            values_.erase(it);
        else
            it->second = value;
        return;
    }
    if (!SameValue(value, fallback)) values_.emplace_back(name, value);
}

std::vector<std::string> PropertyBag::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : values_) names.push_back(entry.first);
    return names;
}

bool PropertyBag::Has(const std::string& name) const {
    for (const auto& entry : values_)
        if (entry.first == name) return true;
    return false;
}

}  // namespace tk
