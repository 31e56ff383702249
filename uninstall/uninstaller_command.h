// What Uninstall.exe, the program the uninstall entry names, needs to know
// without a window: where the real uninstaller lies and how it is started.
// The real uninstaller runs from a private copy, told the install folder with
// "_?=", so that it can remove the whole folder and its exit code is the
// uninstall's own; Uninstall.exe waits for it and passes that code on.
#pragma once

#include <string>

namespace uninstall {

// The real uninstaller's file, beside Uninstall.exe in the install folder
// (installer/velmora.nsi writes it under the same name).
constexpr wchar_t kRealUninstaller[] = L"Velmora-uninstaller.exe";

// The code Uninstall.exe ends with when it could not run the real uninstaller
// at all; the real one ends with 1 when cancelled and 2 when it removed nothing.
constexpr int kNotRun = 3;

// The command line that starts the copy: its path, quoted, as its own name;
// the arguments Uninstall.exe was given, as they came (the switches such as
// /S are the uninstaller's), but any "_?=" of the caller's, since the folder
// is always Uninstall.exe's own; then "_?=" and the folder, last and unquoted,
// as the uninstaller reads it: the rest of the line, spaces included.
std::wstring UninstallerCommandLine(const std::wstring& copy, const std::wstring& ownCommandLine,
                                    const std::wstring& folder);

}  // namespace uninstall
