#include "host/toolkit/ansi.h"

#include <windows.h>

namespace ansi {
namespace {

bool FitsCodePage(const std::wstring& text) {
    if (text.empty()) return true;
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), int(text.size()), nullptr, 0,
                        nullptr, &lossy);
    return !lossy;
}

std::optional<std::wstring> ShortForm(const std::wstring& path) {
    const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0) return std::nullopt;
    std::wstring shortPath(n, L'\0');
    const DWORD got = GetShortPathNameW(path.c_str(), &shortPath[0], n);
    if (got == 0 || got >= n) return std::nullopt;
    shortPath.resize(got);
    return shortPath;
}

}  // namespace

std::string FromWide(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

std::wstring ToWide(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), &text[0], n);
    return text;
}

std::optional<std::wstring> SafePath(const std::wstring& path) {
    if (FitsCodePage(path)) return path;
    // The longest part of the path that exists gets its short form; the rest must fit as it is.
    for (std::size_t cut = path.size(); cut != std::wstring::npos && cut > 0;
         cut = path.find_last_of(L'\\', cut - 1)) {
        const std::wstring rest = path.substr(cut);
        if (!FitsCodePage(rest)) break;
        const auto head = ShortForm(path.substr(0, cut));
        if (head && FitsCodePage(*head)) return *head + rest;
    }
    return std::nullopt;
}

}  // namespace ansi
