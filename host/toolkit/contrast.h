// The system's colours that a high-contrast theme chooses, named by what they
// are for, and which of them goes on which: text stays readable only in the
// pairs the theme makes. Plain C++; the Windows side reads them (GetSysColor).
#pragma once

namespace tk {

enum class SystemColour { Window, WindowText, ButtonFace, ButtonText, Highlight, HighlightText, GrayText, HotLight };

// The text colour the theme pairs with a background.
constexpr SystemColour TextOn(SystemColour background) {
    switch (background) {
        case SystemColour::ButtonFace: return SystemColour::ButtonText;
        case SystemColour::Highlight: return SystemColour::HighlightText;
        default: return SystemColour::WindowText;
    }
}

}  // namespace tk
