#include "common/renderer_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::ReadRendererArguments;
using velmora::RendererArguments;
using velmora::RendererCommand;

TEST(RendererArgumentsTest, OneMonitorAtTheUsualPlaceKeepsTheBareCommandLine) {
    EXPECT_TRUE(RendererCommand(RendererArguments{}).empty());
    const RendererArguments read = ReadRendererArguments({});
    EXPECT_EQ(read.snapshot, velmora::kUsualSnapshot);
    EXPECT_EQ(read.snapshotLeft, 0);
    EXPECT_EQ(read.snapshotTop, 0);
}

TEST(RendererArgumentsTest, WhatTheHostWritesTheRendererReadsBack) {
    const RendererArguments cases[] = {
        {L"C:\\Users\\ann\\AppData\\Local\\Velmora\\Velmora.bmp", 0, 0},
        {velmora::kUsualSnapshot, -1280, 0},
        {velmora::kUsualSnapshot, 0, -1080},
        {L"NUL", 1920, 200},
        {L"D:\\\u30c7\u30b9\u30af\\Velmora.bmp", -2147483647 - 1, 2147483647},
    };
    for (const RendererArguments& sent : cases) {
        const RendererArguments read = ReadRendererArguments(RendererCommand(sent));
        EXPECT_EQ(read.snapshot, sent.snapshot);
        EXPECT_EQ(read.snapshotLeft, sent.snapshotLeft);
        EXPECT_EQ(read.snapshotTop, sent.snapshotTop);
    }
    EXPECT_EQ(RendererCommand({velmora::kUsualSnapshot, -1280, 0}),
              (std::vector<std::wstring>{velmora::kUsualSnapshot, L"-1280", L"0"}));
}

TEST(RendererArgumentsTest, ACornerThatIsNotTwoWholeNumbersIsTakenAsZeroZero) {
    const std::vector<std::wstring> bad[] = {
        {L"a.bmp", L"-1280"},              // half a corner
        {L"a.bmp", L"x", L"0"},
        {L"a.bmp", L"-1280", L""},
        {L"a.bmp", L"12.5", L"0"},
        {L"a.bmp", L"0", L"2147483648"},   // beyond 32 bits
        {L"a.bmp", L"1e300", L"1"},
        {L"a.bmp", L"-1280 0", L"5"},
    };
    for (const auto& arguments : bad) {
        const RendererArguments read = ReadRendererArguments(arguments);
        EXPECT_EQ(read.snapshot, L"a.bmp");
        EXPECT_EQ(read.snapshotLeft, 0) << arguments[1];
        EXPECT_EQ(read.snapshotTop, 0) << arguments[1];
    }
}

}  // namespace
