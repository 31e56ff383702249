#include "uninstaller_command.h"

#include "common/arguments.h"

namespace uninstall {

namespace {

// The arguments before the first "_?=" that starts one: the uninstaller takes
// what follows it as a folder, so nothing of the caller's may reach ours.
std::wstring WithoutFolder(std::wstring arguments) {
    for (std::size_t at = arguments.find(L"_?="); at != std::wstring::npos; at = arguments.find(L"_?=", at + 1)) {
        if (at == 0 || arguments[at - 1] == L' ' || arguments[at - 1] == L'\t') {
            arguments.resize(at);
            break;
        }
    }
    while (!arguments.empty() && (arguments.back() == L' ' || arguments.back() == L'\t')) arguments.pop_back();
    return arguments;
}

}  // namespace

std::wstring UninstallerCommandLine(const std::wstring& copy, const std::wstring& ownCommandLine,
                                    const std::wstring& folder) {
    const std::wstring arguments = WithoutFolder(velmora::ArgumentsOf(ownCommandLine));
    return L"\"" + copy + L"\" " + (arguments.empty() ? L"" : arguments + L" ") + L"_?=" + folder;
}

}  // namespace uninstall
