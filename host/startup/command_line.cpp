#include "host/startup/command_line.h"

#include "common/numbers.h"

namespace startup {

wchar_t ModeLetter(const std::wstring& arguments) {
    if (arguments.size() < 2) return 0;
    const wchar_t c = arguments[1];
    return (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
}

std::int32_t PreviewParent(const std::wstring& arguments) {
    const std::wstring rest = arguments.size() > 3 ? arguments.substr(3) : std::wstring();
    return numbers::ToInt32(numbers::ReadNumber(rest)).value_or(0);
}

Run ChooseRun(const std::wstring& arguments) {
    const wchar_t letter = ModeLetter(arguments);
    if (letter == L'P') return Run::Preview;
    if (letter == L'C') return Run::Settings;
    if (!arguments.empty() && letter != L'S') return Run::End;
    return Run::Saver;
}

bool HidesCursor(const std::wstring& arguments) { return ModeLetter(arguments) == L'S'; }

}  // namespace startup
