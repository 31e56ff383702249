// Where the uninstall launcher's test build looks in: the first name tried for
// its private folder. Uninstall.exe links folder_hooks.cpp, which gives none;
// its test build links tests/e2e/helpers/uninstall_folder_hooks.cpp.
#pragma once

#include <string>

namespace hooks {

// The name to try before the launcher's own ones; empty for none.
std::wstring FirstPrivateFolderName();

}  // namespace hooks
