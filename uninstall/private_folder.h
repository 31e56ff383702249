// The launcher's private folders in the user's temporary folder: the one it
// runs the real uninstaller from, and those an earlier launcher left there.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles.h"

namespace uninstall {

// A folder of our own in the user's temporary folder, made new under a name
// nobody else had taken, so that no file in it can have been put there by
// another program (a library beside the copy would be loaded into it). While
// it is ours it is held open, not to be deleted, so that another launcher's
// sweep leaves it alone. Its copy goes at the end, and the folder with it
// unless something of ours still lies in it (Uninstall.exe, moved there or
// copied to remove the install folder after it), which the next sweep takes.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        if (!path_.empty()) Remove();
    }

    bool Make(const std::wstring& temporary);
    const std::wstring& Path() const { return path_; }
    // The copy in it, removed with it.
    void Holds(const std::wstring& file) { file_ = file; }
    // Removes the copy, then the folder if nothing else lies in it:
    // ERROR_SUCCESS, or why the copy stays.
    DWORD Remove();

private:
    bool Take(const std::wstring& path);

    std::wstring path_;
    std::wstring file_;
    win::FileHandle held_;
};

// Removes what earlier launchers left in the temporary folder: private folders
// of ours (named as we name them, no link elsewhere) that no launcher holds,
// with our own files in them where no process runs them any more. A folder
// that holds anything else stays, and so does that.
void RemoveStaleCopies(const std::wstring& temporary);

}  // namespace uninstall
