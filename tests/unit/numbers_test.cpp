#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using numbers::ReadNumber;
using numbers::TextAsNumber;

TEST(NumbersTest, ReadNumberTakesWhatItCanAndStops) {
    const struct { const wchar_t* text; double value; } cases[] = {
        {L"650", 650},        {L" 650", 650},      {L"6 5 0", 650},  // blanks anywhere are skipped
        {L"650abc", 650},     {L"50", 50},         {L"", 0},
        {L"abc", 0},          {L":650", 0},        {L"-12", -12},
        {L"3.7", 3.7},        {L"1.5.2", 1.5},     {L"2e3", 2000},
        {L"2e", 2},           {L"+", 0},           {L"99999999999", 99999999999.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
}

TEST(NumbersTest, TextAsNumberWantsTheWholeText) {
    const struct { const wchar_t* text; bool ok; double value; } cases[] = {
        {L"2", true, 2},     {L" 2", true, 2},     {L"2 ", true, 2},    {L"-0.5", true, -0.5},
        {L"3.7", true, 3.7}, {L"40000", true, 40000}, {L".5", true, 0.5}, {L"1e2", true, 100},
        {L"", false, 0},     {L"abc", false, 0},   {L"2x", false, 0},   {L"2 3", false, 0},
        {L"-", false, 0},    {L".", false, 0},     {L"1e999", false, 0},
    };
    for (const auto& c : cases) {
        const auto v = TextAsNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(NumbersTest, ConversionsRoundHalvesToEvenAndFailOutOfRange) {
    const struct { double value; std::optional<std::int16_t> i16; std::optional<std::int32_t> i32; } cases[] = {
        {0.5, 0, 0},          {1.5, 2, 2},          {2.5, 2, 2},        {-0.5, 0, 0},
        {-1.5, -2, -2},       {3.7, 4, 4},          {32767, 32767, 32767},
        {32767.5, std::nullopt, 32768},             {-32768, -32768, -32768},
        {-32768.6, std::nullopt, -32769},           {40000, std::nullopt, 40000},
        {2147483647.0, std::nullopt, 2147483647},   {2147483648.0, std::nullopt, std::nullopt},
        {NAN, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers::ToInt16(c.value), c.i16) << c.value;
        EXPECT_EQ(numbers::ToInt32(c.value), c.i32) << c.value;
    }
}

TEST(NumbersTest, SignedTextHasASignPlace) {
    EXPECT_EQ(numbers::SignedText(2), " 2");
    EXPECT_EQ(numbers::SignedText(0), " 0");
    EXPECT_EQ(numbers::SignedText(-1), "-1");
    EXPECT_EQ(numbers::SignedText(-32768), "-32768");
}

}  // namespace
