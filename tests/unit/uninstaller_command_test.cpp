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
        // A folder of the caller's never reaches the uninstaller (one that is
        // not this one is refused before): it would take it over "_?=".
        {L"Uninstall.exe /S _?=C:\\Elsewhere", quoted + L"/S _?=" + folder},
        {L"Uninstall.exe _?=C:\\Other place\\Velmora", quoted + L"_?=" + folder},
        {L"Uninstall.exe /S _?=C:\\a _?=C:\\b", quoted + L"/S _?=" + folder},
        {L"Uninstall.exe /S /D=C:\\Users\\ann\\AppData\\Local\\Programs\\Velmora", quoted + L"/S _?=" + folder},
        {L"Uninstall.exe /D=C:\\x /S", quoted + L"_?=" + folder},
        // Only one that starts an argument names a folder, "/D=" as written.
        {L"Uninstall.exe /X=a_?=b", quoted + L"/X=a_?=b _?=" + folder},
        {L"Uninstall.exe /S /X/D=b /d=c", quoted + L"/S /X/D=b /d=c _?=" + folder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uninstall::UninstallerCommandLine(copy, c.own, folder), c.expected) << c.own;
}

TEST(UninstallerCommandTest, AFolderWithSpacesStaysWholeAtTheEnd) {
    EXPECT_EQ(uninstall::UninstallerCommandLine(L"T:\\u\\x.exe", L"Uninstall.exe /S", L"D:\\My Programs\\Velmora"),
              L"\"T:\\u\\x.exe\" /S _?=D:\\My Programs\\Velmora");
}

TEST(UninstallerCommandTest, TheFolderACallerAsksForIsTheRestOfTheLine) {
    // Where it is asked for: the switch that names it, and the folder.
    const struct { const wchar_t* arguments; const wchar_t* with; const wchar_t* folder; } cases[] = {
        {L"/S", nullptr, nullptr},
        {L"", nullptr, nullptr},
        {L"/S /D=C:\\Elsewhere", L"/D=", L"C:\\Elsewhere"},
        {L"/D=C:\\My Programs\\Velmora\\  ", L"/D=", L"C:\\My Programs\\Velmora\\"},
        {L"/S _?=C:\\Elsewhere", L"_?=", L"C:\\Elsewhere"},
        // Whatever follows is the folder's, as the uninstaller would read it.
        {L"/D=C:\\x /S", L"/D=", L"C:\\x /S"},
        {L"_?=C:\\x /D=C:\\y", L"_?=", L"C:\\x /D=C:\\y"},
        // Asked, with no folder: the log names the switch.
        {L"/S /D=", L"/D=", L""},
        {L"/S _?=  ", L"_?=", L""},
        {L"/X/D=b /d=c a_?=b", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto asked = uninstall::AskedFolder(c.arguments);
        ASSERT_EQ(asked.has_value(), c.with != nullptr) << c.arguments;
        if (!asked) continue;
        EXPECT_EQ(asked->with, c.with) << c.arguments;
        EXPECT_EQ(asked->folder, c.folder) << c.arguments;
    }
}

TEST(UninstallerCommandTest, OnlyNamesMadeAsOursAreOurPrivateFolders) {
    EXPECT_TRUE(uninstall::IsPrivateFolderName(uninstall::PrivateFolderName(4242, 123456789012ull, 7)));
    EXPECT_EQ(uninstall::PrivateFolderName(1, 2, 3), L"Velmora-uninstall-1-2-3");
    for (const wchar_t* other : {L"Velmora-uninstall-taken", L"Velmora-uninstall-1-2", L"Velmora-uninstall-1-2-3-4",
                                 L"Velmora-uninstall-1-2-", L"Velmora-uninstall--2-3", L"Velmora-uninstall-1-2-3x",
                                 L"Velmora-uninstall-1-2-3.tmp", L"velmora-uninstall-1-2-3", L"~nsu1.tmp"})
        EXPECT_FALSE(uninstall::IsPrivateFolderName(other)) << other;
}

TEST(UninstallerCommandTest, ARemovalOrderIsReadBackAsItWasGiven) {
    const uninstall::RemovalOrder order{1234, L"D:\\My Programs\\Velmora"};
    const std::wstring line = uninstall::RemovalCommandLine(L"T:\\Temp\\p\\Uninstall.exe", order);
    EXPECT_EQ(line, L"\"T:\\Temp\\p\\Uninstall.exe\" /RemoveAfter=1234 D:\\My Programs\\Velmora");
    const auto back = uninstall::RemovalOrderOf(line.substr(line.find(L"/RemoveAfter")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->process, order.process);
    EXPECT_EQ(back->folder, order.folder);
    for (const wchar_t* other : {L"/S", L"", L"/RemoveAfter=12", L"/RemoveAfter=12 ", L"/RemoveAfter= C:\\x",
                                 L"/RemoveAfter=0 C:\\x", L"/RemoveAfter=-3 C:\\x", L"/RemoveAfter=1.5 C:\\x",
                                 L"/RemoveAfter=99999999999 C:\\x", L"/S /RemoveAfter=12 C:\\x"})
        EXPECT_FALSE(uninstall::RemovalOrderOf(other)) << other;
}

}  // namespace
