// Text to and from the system's ANSI code page, for the platform's "A" functions
// (profile files, MCI command strings, the sound player).
#pragma once

#include <optional>
#include <string>

namespace ansi {

std::string FromWide(const std::wstring& text);
std::wstring ToWide(const std::string& bytes);

// A path that the ANSI code page carries without loss: the path itself, or,
// when it holds characters outside the code page (a Cyrillic user name on a
// Western Windows), the same place through its short (8.3) names. Nothing
// when neither fits; a file that does not exist yet keeps its own name after
// its folder's short form.
std::optional<std::wstring> SafePath(const std::wstring& path);

}  // namespace ansi
