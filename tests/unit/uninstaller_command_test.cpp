#include "uninstall/uninstaller_command.h"

#include <gtest/gtest.h>

namespace {

TEST(UninstallerCommandTest, TheCopyGetsTheCallersArgumentsThenTheFolderLastAndUnquoted) {
    const wchar_t* copy = L"C:\\Users\\ann\\AppData\\Local\\Temp\\Velmora-uninstall-1a\\Velmora-uninstaller.exe";
    const wchar_t* folder = L"C:\\Users\\ann\\AppData\\Local\\Programs\\Velmora";
    const std::wstring quoted = std::wstring(L"\"") + copy + L"\" ";
    const struct { const wchar_t* own; std::wstring expected; } cases[] = {
        // As the entry's UninstallString and QuietUninstallString start it.
        {L"\"C:\\Users\\ann\\AppData\\Local\\Programs\\Velmora\\Uninstall.exe\"", quoted + L"_?=" + folder},
        {L"\"C:\\Users\\ann\\AppData\\Local\\Programs\\Velmora\\Uninstall.exe\" /S", quoted + L"/S _?=" + folder},
        {L"Uninstall.exe /S", quoted + L"/S _?=" + folder},
        {L"Uninstall.exe   /S  \t", quoted + L"/S _?=" + folder},
        // Quoted arguments pass as they came.
        {L"Uninstall.exe /S \"a b\" /NCRC", quoted + L"/S \"a b\" /NCRC _?=" + folder},
        // A folder of the caller's never reaches the uninstaller: it removes this one.
        {L"Uninstall.exe /S _?=C:\\Elsewhere", quoted + L"/S _?=" + folder},
        {L"Uninstall.exe _?=C:\\Other place\\Velmora", quoted + L"_?=" + folder},
        {L"Uninstall.exe /S _?=C:\\a _?=C:\\b", quoted + L"/S _?=" + folder},
        // Only one that starts an argument is the uninstaller's folder.
        {L"Uninstall.exe /X=a_?=b", quoted + L"/X=a_?=b _?=" + folder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uninstall::UninstallerCommandLine(copy, c.own, folder), c.expected) << c.own;
}

TEST(UninstallerCommandTest, AFolderWithSpacesStaysWholeAtTheEnd) {
    EXPECT_EQ(uninstall::UninstallerCommandLine(L"T:\\u\\x.exe", L"Uninstall.exe /S", L"D:\\My Programs\\Velmora"),
              L"\"T:\\u\\x.exe\" /S _?=D:\\My Programs\\Velmora");
}

}  // namespace
