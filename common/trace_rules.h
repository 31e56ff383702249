// The rules of the programs' trace, the small log of what failed (beside the
// snapshot in the user's Velmora folder), and of the crash reports kept next
// to it: how a line reads, when the log is turned over, which failures are
// written, and which reports go. Plain C++ so the tests can check them; the
// Windows side (common/trace.h, common/crash_report.h) only adds the clock,
// the files and the error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trace {

// A moment of the local clock, as the system gives it.
struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The longest text a line carries for its step or its error text; longer ones
// are cut, so that no single failure can fill the log.
constexpr std::size_t kMaxPartBytes = 400;

// One line of the log, UTF-8, ending in CR LF:
//   2026-12-16 13:27:19.123 Velmora.scr[1234] open cdaudio: 266 (0x0000010A) The driver cannot load.
// `what` is the failed step, `code` its Win32 or MCI error code, `text` what
// the system says about the code (line breaks become blanks).
std::string FailureLine(const Moment& at, const std::string& program, std::uint32_t processId,
                        const std::string& what, std::uint32_t code, const std::string& text);
// The line that opens a run's share of the log, written before its first failure only.
std::string StartLine(const Moment& at, const std::string& program, std::uint32_t processId,
                      const std::string& version, const std::string& commandLine);

// The log is kept under this size: a line that would take it past is written
// to a fresh log, and the old one is kept as the one older file.
constexpr std::uint64_t kLogCap = 256 * 1024;
bool TurnOver(std::uint64_t logSize, std::size_t lineSize, std::uint64_t cap = kLogCap);

// Which failures of one run are written: each step with each code once (a
// timer that fails the same way every second writes one line), and no more
// than a fixed number in all.
class Repeats {
public:
    explicit Repeats(std::size_t most = 100) : most_(most) {}
    // True the first time this step fails with this code, while room is left.
    bool FirstTime(const std::string& what, std::uint32_t code);

private:
    std::size_t most_;
    std::set<std::pair<std::string, std::uint32_t>> seen_;
};

// Crash reports: one minidump per crash, named by its moment first so that
// names sort by age, and only the newest few kept.
constexpr std::size_t kReportsKept = 5;
std::string ReportName(const Moment& at, const std::string& program, std::uint32_t processId);
// Of the names in the reports folder, those to delete so that `keep` reports
// stay: the oldest of the report names; anything else is never touched.
std::vector<std::string> ReportsToRemove(std::vector<std::string> names, std::size_t keep = kReportsKept);

}  // namespace trace
