// What Uninstall.exe, the program the uninstall entry names, needs to know
// without a window: where the real uninstaller lies and how it is started,
// which folder a caller asked to be removed, the names of its private folders
// and the order it gives the copy of itself that removes its folder after it.
// The real uninstaller runs from a private copy, told the install folder with
// "_?=", so that it can remove the whole folder and its exit code is the
// uninstall's own; Uninstall.exe waits for it and passes that code on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace uninstall {

// The real uninstaller's file, beside Uninstall.exe in the install folder
// (installer/velmora.nsi writes it under the same name).
constexpr wchar_t kRealUninstaller[] = L"Velmora-uninstaller.exe";
constexpr wchar_t kLauncher[] = L"Uninstall.exe";

// The codes Uninstall.exe ends with of its own; the real uninstaller ends
// with 1 when cancelled, 2 when a file in use kept it from removing anything,
// and, having changed nothing, 4 when the folder it was given is not the one
// the uninstall entry names as Velmora's install and 6 when it was started by
// something other than Uninstall.exe (installer/velmora.nsi).
// It could not run the real uninstaller at all.
constexpr int kNotRun = 3;
// The caller asked for another folder than Uninstall.exe's own: nothing was done.
constexpr int kOtherFolder = 4;
// Velmora was removed, but its folder was still there when Uninstall.exe
// ended: it held files not ours, or Uninstall.exe itself, which could not be
// moved off the folder's volume and goes once it has ended.
constexpr int kFolderStays = 5;

// The folder the caller asked to be removed, as the uninstaller would read it:
// the rest of the line after the first argument that starts with "/D=" or
// "_?=", final blanks dropped (empty where nothing follows), and which of the
// two it was; nothing when neither is there.
struct FolderAsked {
    std::wstring with;  // "/D=" or "_?="
    std::wstring folder;
};
std::optional<FolderAsked> AskedFolder(const std::wstring& arguments);

// The uninstaller's exit code in words, for the log.
std::wstring UninstallerResult(std::uint32_t code);

// The command line that starts the copy: its path, quoted, as its own name;
// the arguments Uninstall.exe was given, as they came (the switches such as
// /S are the uninstaller's), but any folder of the caller's ("/D=" or "_?="
// and the rest of the line), since the folder is always Uninstall.exe's own;
// then "_?=" and the folder, last and unquoted, as the uninstaller reads it:
// the rest of the line, spaces included.
std::wstring UninstallerCommandLine(const std::wstring& copy, const std::wstring& ownCommandLine,
                                    const std::wstring& folder);

// The name of a private folder in the temporary folder, new for each try, and
// whether a name is one of ours: made so, digits where the numbers go.
constexpr wchar_t kPrivateFolderPrefix[] = L"Velmora-uninstall-";
std::wstring PrivateFolderName(std::uint32_t processId, std::uint64_t tick, unsigned attempt);
bool IsPrivateFolderName(const std::wstring& name);

// What the copy of Uninstall.exe that removes the install folder after it is
// told: the handle, inherited, of the process to wait for, and the folder.
struct RemovalOrder {
    std::uint32_t process;
    std::wstring folder;
};
// Its command line, the folder last and unquoted, and the order read back from
// its arguments: nothing where they are no such order.
std::wstring RemovalCommandLine(const std::wstring& copy, const RemovalOrder& order);
std::optional<RemovalOrder> RemovalOrderOf(const std::wstring& arguments);

}  // namespace uninstall
