// The install folder's removal after Uninstall.exe has ended, where the real
// uninstaller could not move Uninstall.exe out of it (the temporary folder on
// another volume: a move there is a copy, and a running program's file can be
// neither deleted nor moved off its volume). A copy of Uninstall.exe in the
// private folder waits for the launcher's process, then deletes its file and
// the folder, if nothing else is left in it. The copy stays in its private
// folder, which the next launcher's sweep removes, as does the system's
// cleaning of the temporary folder.
#pragma once

#include <string>

#include "uninstall/uninstaller_command.h"

namespace uninstall {

// Starts the copy `copy` of this program (`own`), to remove `folder` once this
// process has ended. False, traced, where it could not be started.
bool StartRemoval(const std::wstring& own, const std::wstring& copy, const std::wstring& folder);

// What the copy does: waits for the process, then removes its file and the
// folder. 0 when the folder is gone, kFolderStays when it stays (traced unless
// it held other files), kNotRun where the order names no process.
int RemoveAfter(const RemovalOrder& order);

}  // namespace uninstall
