// A program's command line without the program's name: the host's toolkit and
// Uninstall.exe split theirs alike, so both take it from here.
#pragma once

#include <string>

namespace velmora {

// The arguments after the program name, leading blanks dropped.
std::wstring ArgumentsOf(const std::wstring& fullCommandLine);

}  // namespace velmora
