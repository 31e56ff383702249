// Text to and from the system's ANSI code page, for the platform's "A" functions
// (profile files, MCI command strings, the sound player).
#pragma once

#include <string>

namespace ansi {

std::string FromWide(const std::wstring& text);
std::wstring ToWide(const std::string& bytes);

}  // namespace ansi
