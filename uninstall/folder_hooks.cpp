#include "uninstall/folder_hooks.h"

namespace hooks {

std::wstring PrivateFolderNameToTry(unsigned) { return {}; }

}  // namespace hooks
