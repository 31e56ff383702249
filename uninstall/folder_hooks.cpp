#include "folder_hooks.h"

namespace hooks {

std::wstring FirstPrivateFolderName() { return {}; }

}  // namespace hooks
