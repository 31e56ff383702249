#include "uninstall/uninstaller_command.h"

#include "common/arguments.h"
#include "common/numbers.h"

namespace uninstall {

namespace {

constexpr wchar_t kRemovalSwitch[] = L"/RemoveAfter=";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring WithoutFinalBlanks(std::wstring text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

// Where the first argument that names a folder starts ("/D=", as the
// uninstaller's switch is written, or "_?="): the uninstaller takes what
// follows it as a folder, so nothing of the caller's may reach ours.
std::size_t FolderStart(const std::wstring& arguments) {
    for (std::size_t at = 0; at + 3 <= arguments.size(); ++at) {
        if (at > 0 && !IsBlank(arguments[at - 1])) continue;
        const std::wstring head = arguments.substr(at, 3);
        if (head == L"/D=" || head == L"_?=") return at;
    }
    return std::wstring::npos;
}

bool AllDigits(const std::wstring& text) {
    if (text.empty()) return false;
    for (const wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

}  // namespace

std::optional<FolderAsked> AskedFolder(const std::wstring& arguments) {
    const std::size_t at = FolderStart(arguments);
    if (at == std::wstring::npos) return std::nullopt;
    return FolderAsked{arguments.substr(at, 3), WithoutFinalBlanks(arguments.substr(at + 3))};
}

std::wstring UninstallerResult(std::uint32_t code) {
    switch (code) {
        case 1: return L"cancelled: nothing was removed";
        case 2: return L"a file of Velmora's is in use: nothing was removed";
        case 4: return L"the uninstall entry names another folder as Velmora's install: nothing was removed";
        default: return L"not removed";
    }
}

std::wstring UninstallerCommandLine(const std::wstring& copy, const std::wstring& ownCommandLine,
                                    const std::wstring& folder) {
    const std::wstring all = velmora::ArgumentsOf(ownCommandLine);
    const std::wstring arguments = WithoutFinalBlanks(all.substr(0, FolderStart(all)));
    return L"\"" + copy + L"\" " + (arguments.empty() ? L"" : arguments + L" ") + L"_?=" + folder;
}

std::wstring PrivateFolderName(std::uint32_t processId, std::uint64_t tick, unsigned attempt) {
    return kPrivateFolderPrefix + std::to_wstring(processId) + L"-" + std::to_wstring(tick) + L"-" +
           std::to_wstring(attempt);
}

bool IsPrivateFolderName(const std::wstring& name) {
    const std::wstring prefix = kPrivateFolderPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    std::wstring rest = name.substr(prefix.size());
    for (int group = 0; group < 2; ++group) {
        const std::size_t dash = rest.find(L'-');
        if (dash == std::wstring::npos || !AllDigits(rest.substr(0, dash))) return false;
        rest.erase(0, dash + 1);
    }
    return AllDigits(rest);
}

std::wstring RemovalCommandLine(const std::wstring& copy, const RemovalOrder& order) {
    return L"\"" + copy + L"\" " + kRemovalSwitch + std::to_wstring(order.process) + L" " + order.folder;
}

std::optional<RemovalOrder> RemovalOrderOf(const std::wstring& arguments) {
    const std::wstring prefix = kRemovalSwitch;
    if (arguments.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::size_t space = arguments.find(L' ', prefix.size());
    if (space == std::wstring::npos) return std::nullopt;
    const std::wstring number = arguments.substr(prefix.size(), space - prefix.size());
    const std::wstring folder = WithoutFinalBlanks(arguments.substr(space + 1));
    if (!AllDigits(number) || folder.empty()) return std::nullopt;
    const std::optional<std::int32_t> process = numbers::ToInt32(numbers::ReadNumber(number));
    if (!process || *process <= 0) return std::nullopt;
    return RemovalOrder{std::uint32_t(*process), folder};
}

}  // namespace uninstall
