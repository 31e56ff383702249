// The trace's rules: what a line says, when the log turns over, which
// failures are written, and which crash reports are deleted.
#include "common/trace_rule.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const trace::Moment kAt{2026, 12, 6, 9, 5, 7, 42};

TEST(TraceRulesTest, AFailureLineNamesTheMomentTheProgramTheStepAndTheCode) {
    EXPECT_EQ(trace::FailureLine(kAt, "Velmora.scr", 1234, "open cdaudio", 266, "The driver cannot load.\r\n"),
              "2026-12-06 09:05:07.042 Velmora.scr[1234] open cdaudio: 266 (0x0000010A) The driver cannot load.\r\n");
    EXPECT_EQ(trace::FailureLine(kAt, "Velmora.dll", 7, "read snapshot", 0xC0000005u, ""),
              "2026-12-06 09:05:07.042 Velmora.dll[7] read snapshot: 3221225477 (0xC0000005)\r\n");
}

TEST(TraceRulesTest, EveryPartStaysOnOneShortLine) {
    const std::string line =
        trace::FailureLine(kAt, "Velmora.scr", 1, "two\r\nlines\tand a tab", 5, "said\nover lines  \r\n");
    EXPECT_EQ(line, "2026-12-06 09:05:07.042 Velmora.scr[1] two  lines and a tab: 5 (0x00000005) said over lines\r\n");

    // A long text is cut on a whole character (here 3-byte ones), not in one.
    std::string japanese;
    for (int i = 0; i < 300; ++i) japanese += "\xE3\x81\x82";  // あ
    const std::string cut = trace::FailureLine(kAt, "Velmora.scr", 1, japanese, 1, japanese);
    EXPECT_LT(cut.size(), 2 * trace::kMaxPartBytes + 100);
    const std::size_t step = cut.find("] ") + 2;
    const std::size_t dots = cut.find("...");
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ((dots - step) % 3, 0u) << "cut inside a character";
}

TEST(TraceRulesTest, TheStartLineNamesTheVersionAndTheCommandLine) {
    EXPECT_EQ(trace::StartLine(kAt, "Velmora.scr", 99, "1.0.0", "\"C:\\Velmora\\Velmora.scr\" /s"),
              "2026-12-06 09:05:07.042 Velmora.scr[99] started, version 1.0.0, command line "
              "\"C:\\Velmora\\Velmora.scr\" /s\r\n");
}

TEST(TraceRulesTest, TheLogTurnsOverOnlyWhenTheLineWouldPassTheCap) {
    struct Case {
        std::uint64_t size;
        std::size_t line;
        bool turns;
    };
    const Case cases[] = {
        {0, 100, false},                  // an empty log takes any line
        {0, trace::kLogCap + 1, false},   // even one longer than the cap
        {trace::kLogCap - 100, 100, false},
        {trace::kLogCap - 100, 101, true},
        {trace::kLogCap, 1, true},
        {trace::kLogCap * 4, 1, true},    // grown elsewhere past the cap
        {262044, 100, false},             // 256 KB by default: a line may end the log just there,
        {262044, 101, true},              // not a byte beyond
    };
    for (const Case& c : cases) EXPECT_EQ(trace::TurnOver(c.size, c.line), c.turns) << c.size << " + " << c.line;
}

TEST(TraceRulesTest, ALogOverTheCapKeepsItsNewestWholeLines) {
    struct Case {
        const char* name;
        std::string tail;
        std::uint64_t cap;
        std::string kept;
    };
    const Case cases[] = {
        {"the byte before ends a line: every line of the cap is kept", "\nab\r\ncd\r\n", 8, "ab\r\ncd\r\n"},
        {"a line cut by the cap goes", "xab\r\ncd\r\n", 8, "cd\r\n"},
        {"a line longer than the cap leaves nothing", "abcdefghij", 9, ""},
        {"a file within the cap stays whole", "ab\r\n", 8, "ab\r\n"},
    };
    for (const Case& c : cases) {
        const std::string kept = trace::NewestLines(c.tail, c.cap);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_LE(kept.size(), c.cap) << c.name;
    }
}

TEST(TraceRulesTest, EachStepAndCodeIsWrittenOnceAndNoMoreThanTheMost) {
    trace::Repeats repeats(3);
    EXPECT_TRUE(repeats.FirstTime("status MP3Play mode", 263));
    EXPECT_FALSE(repeats.FirstTime("status MP3Play mode", 263));  // every second of the run
    EXPECT_TRUE(repeats.FirstTime("status MP3Play mode", 266));   // another code
    EXPECT_TRUE(repeats.FirstTime("play MP3Play from 0", 263));   // another step
    EXPECT_FALSE(repeats.FirstTime("close MP3Play", 263));        // the most have been written

    // A run writes 100 failures at most.
    trace::Repeats run;
    for (std::uint32_t code = 1; code < 100; ++code) ASSERT_TRUE(run.FirstTime("open cdaudio", code));
    EXPECT_TRUE(run.FirstTime("open cdaudio", 100));
    EXPECT_FALSE(run.FirstTime("open cdaudio", 101));
}

TEST(TraceRulesTest, ReportNamesSortByTheirMoment) {
    EXPECT_EQ(trace::ReportName(kAt, "Velmora.dll", 321), "20261206-090507-042-Velmora.dll-321.dmp");
    trace::Moment later = kAt;
    later.year = 2027;
    later.month = 1;
    EXPECT_LT(trace::ReportName(kAt, "Velmora.scr", 9), trace::ReportName(later, "Velmora.dll", 1));
}

TEST(TraceRulesTest, OnlyTheOldestReportsBeyondTheKeptOnesAreRemoved) {
    struct Case {
        const char* name;
        std::vector<std::string> folder;
        std::size_t keep;
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"fewer than kept", {"20261206-090507-042-Velmora.dll-1.dmp"}, 2, {}},
        {"the oldest go, whatever order the folder lists them in",
         {"20261206-090507-042-Velmora.scr-3.dmp", "20251206-090507-042-Velmora.dll-1.dmp",
          "20261206-090507-041-Velmora.dll-2.dmp"},
         2, {"20251206-090507-042-Velmora.dll-1.dmp"}},
        {"other files are never touched nor counted",
         {"notes.txt", "20261206-090507-042.dmp", "2026120-090507-042-x-1.dmp", "20261206-090507-042-Velmora.dll-1.dmp",
          "20261206-090507-043-Velmora.dll-1.dmp.part"},
         1, {}},
        {"keeping none removes every report",
         {"20261206-090507-042-Velmora.dll-1.dmp", "20261206-090507-043-Velmora.dll-1.dmp"}, 0,
         {"20261206-090507-042-Velmora.dll-1.dmp", "20261206-090507-043-Velmora.dll-1.dmp"}},
    };
    for (const Case& c : cases) EXPECT_EQ(trace::ReportsToRemove(c.folder, c.keep), c.removed) << c.name;
}

}  // namespace
