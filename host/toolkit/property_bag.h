// Saved properties: the named values that carry a control's settings from the
// form's construction code (our "design time") into the running control.
//
// Writing a value equal to its default stores nothing; reading a name that is
// not stored gives the default. Values compare as the toolkit compares them:
// a number and a text that reads as the same number are equal, so a default
// given as the text "1" swallows the number 1. Pure C++, no window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tk {

// A font object: what a control needs to make the font again.
struct FontSpec {
    std::wstring name;
    double size = 9;              // points
    std::int16_t weight = 400;
    std::int16_t charset = 0;
    bool underline = false;
    bool italic = false;
    bool strikethrough = false;
    bool operator==(const FontSpec& o) const {
        return name == o.name && size == o.size && weight == o.weight && charset == o.charset &&
               underline == o.underline && italic == o.italic && strikethrough == o.strikethrough;
    }
    bool operator!=(const FontSpec& o) const { return !(*this == o); }
};

// Booleans are numbers here, as everywhere in the toolkit: true -1, false 0.
using PropertyValue = std::variant<std::int64_t, std::wstring, FontSpec>;

bool SameValue(const PropertyValue& a, const PropertyValue& b);

// Conversions a control applies to what it reads; empty when the value does not convert.
std::optional<bool> AsBool(const PropertyValue& v);
std::optional<std::int16_t> AsInt16(const PropertyValue& v);
std::optional<std::int32_t> AsInt32(const PropertyValue& v);
std::optional<std::uint8_t> AsByte(const PropertyValue& v);
std::optional<std::wstring> AsText(const PropertyValue& v);
std::optional<FontSpec> AsFont(const PropertyValue& v);

class PropertyBag {
public:
    PropertyBag() = default;
    PropertyBag(std::initializer_list<std::pair<std::string, PropertyValue>> stored);

    PropertyValue Read(const std::string& name, const PropertyValue& fallback) const;
    void Write(const std::string& name, const PropertyValue& value, const PropertyValue& fallback);

    // Names in the order they were first stored.
    std::vector<std::string> Names() const;
    bool Has(const std::string& name) const;

private:
    std::vector<std::pair<std::string, PropertyValue>> values_;
};

}  // namespace tk
