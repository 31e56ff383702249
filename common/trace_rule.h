// The rules of the programs' trace, the small log of what failed (beside the
// snapshot in the user's Velmora folder), and of the crash reports kept next
// to it: how a line reads, when the log is turned over, which failures are
// written, and which reports go. Plain C++ so the tests can check them; the
// Windows side (common/trace.h, common/crash_report.h) only adds the clock,
// the files and the error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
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

// A log found over the cap at a run's first write (left by an earlier
// version, another program, or a disk that was full at a turnover) is cut
// down to its newest whole lines, so that the log and its older file never
// hold more than twice the cap between them. `tail` is the file's last
// cap + 1 bytes: its first line is kept only when the byte before it ends a line.
std::string NewestLines(const std::string& tail, std::uint64_t cap = kLogCap);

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

// Where a run's lines go: the debugger and the log on Windows, a list in the tests.
class Sink {
public:
    virtual ~Sink() = default;
    // Whole lines, each call in one piece.
    virtual void Debugger(const std::string& lines) = 0;
    virtual void Log(const std::string& lines) = 0;
};

// The program that traces, as its start line names it.
struct Run {
    std::string program;
    std::uint32_t processId = 0;
    std::string version;
    std::string commandLine;
};

// One run's trace, written from any of its threads (the renderer's loader
// traces beside its main thread): one lock covers choosing a line and writing
// it, so lines never mix and a step is written once. A failure met by a
// thread while it writes a line (its log's own) goes to the debugger only, as
// waiting for its own lock would never end.
class Tracer {
public:
    explicit Tracer(Sink& sink, std::size_t most = 100) : sink_(sink), repeats_(most) {}
    void Failure(const Run& run, const Moment& at, const std::string& what, std::uint32_t code,
                 const std::string& text);

private:
    Sink& sink_;
    std::mutex lock_;
    Repeats repeats_;    // under lock_
    bool started_ = false;  // under lock_: the start line is written
};

// Crash reports: one minidump per crash, named by its moment first so that
// names sort by age, and only the newest few kept.
constexpr std::size_t kReportsKept = 5;
std::string ReportName(const Moment& at, const std::string& program, std::uint32_t processId);
// The moment that starts a report's name, "20261206-090507-042", put over
// kReportStampSize characters in place: a crashed program fills it in
// without allocating, as its heap may be broken.
constexpr std::size_t kReportStampSize = 19;
template <typename Char>
void PutReportStamp(const Moment& at, Char* out) {
    const int parts[] = {at.year, at.month, at.day, at.hour, at.minute, at.second, at.millisecond};
    const int widths[] = {4, 2, 2, 2, 2, 2, 3};
    for (int i = 0; i < 7; ++i) {
        int value = parts[i];
        for (int d = widths[i] - 1; d >= 0; --d, value /= 10) out[d] = Char('0' + value % 10);
        out += widths[i];
        if (i == 2 || i == 5) *out++ = Char('-');
    }
}
// Of the names in the reports folder, those to delete so that `keep` reports
// stay: the oldest of the report names; anything else is never touched.
std::vector<std::string> ReportsToRemove(std::vector<std::string> names, std::size_t keep = kReportsKept);

}  // namespace trace
