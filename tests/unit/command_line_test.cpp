#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/arguments.h"
#include "host/startup/command_line.h"

namespace {

using RunKind = startup::Run;

TEST(StartupTest, ArgumentsFollowTheProgramName) {
    const struct { const wchar_t* line; const wchar_t* args; } cases[] = {
        {L"\"C:\\Program Files\\Velmora.scr\" /s", L"/s"},
        {L"C:\\Velmora\\Velmora.scr  /p 650", L"/p 650"},
        {L"Velmora.scr", L""},
        {L"\"C:\\a b\\Velmora.scr\"", L""},
        {L"\"C:\\a b\\Velmora.scr\"/c", L"/c"},
    };
    for (const auto& c : cases) EXPECT_EQ(velmora::ArgumentsOf(c.line), c.args) << c.line;
}

TEST(StartupTest, ModeTable) {
    const struct {
        const wchar_t* args;
        RunKind run;
        bool hidesCursor;
        std::int32_t previewParent;
    } cases[] = {
        {L"/s", RunKind::Saver, true, 0},        {L"/S", RunKind::Saver, true, 0},
        {L"-s", RunKind::Saver, true, 0},        {L"", RunKind::Saver, false, 0},
        {L"/p 650", RunKind::Preview, false, 650}, {L"/P:650", RunKind::Preview, false, 650},
        {L"/p650", RunKind::Preview, false, 50},  {L"/p", RunKind::Preview, false, 0},
        {L"/p abc", RunKind::Preview, false, 0},  {L"/p 99999999999", RunKind::Preview, false, 0},
        {L"/c", RunKind::Settings, false, 0},     {L"/c:980", RunKind::Settings, false, 0},
        {L"/a", RunKind::End, false, 0},          {L"x", RunKind::End, false, 0},
        {L"/x", RunKind::End, false, 0},          {L"/", RunKind::End, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "args \"" << std::string(c.args, c.args + wcslen(c.args)) << "\"");
        EXPECT_EQ(startup::ChooseRun(c.args), c.run);
        EXPECT_EQ(startup::HidesCursor(c.args), c.hidesCursor);
        if (c.run == RunKind::Preview) {
            EXPECT_EQ(startup::PreviewParent(c.args), c.previewParent);
        }
    }
}

}  // namespace
