// What the host makes of its command line.
#pragma once

#include <cstdint>
#include <string>

namespace startup {

// The second character of the upper-cased arguments; 0 when there are fewer than two.
wchar_t ModeLetter(const std::wstring& arguments);

// Preview mode: the number from the fourth character on, as a 32-bit handle;
// 0 when there is none or it does not fit.
std::int32_t PreviewParent(const std::wstring& arguments);

enum class Run {
    Preview,   // the still inside the preview box; no settings, no renderer test
    Settings,  // the settings dialog, after the settings load and the renderer test
    Saver,     // the saver run, after the settings load and the renderer test
    End,       // any other letter: end after the settings load and the renderer test
};

Run ChooseRun(const std::wstring& arguments);

// Only /s hides the cursor; an empty command line runs the saver with it as it is.
bool HidesCursor(const std::wstring& arguments);

}  // namespace startup
