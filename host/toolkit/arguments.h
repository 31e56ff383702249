// The command line as the toolkit reports it to the program.
#pragma once

#include <string>

namespace tk {

// The arguments after the program name, leading blanks dropped.
std::wstring ArgumentsOf(const std::wstring& fullCommandLine);

}  // namespace tk
