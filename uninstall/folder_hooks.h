// Where the uninstall launcher's test build looks in: the first names tried
// for its private folder. Uninstall.exe links folder_hooks.cpp, which gives
// none; its test build links tests/e2e/helpers/uninstall_folder_hooks.cpp.
#pragma once

#include <string>

namespace hooks {

// The name to try at that attempt (0 first) in place of the launcher's own
// one; empty for none.
std::wstring PrivateFolderNameToTry(unsigned attempt);

}  // namespace hooks
