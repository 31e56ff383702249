#include "common/trace_rule.h"

#include <algorithm>
#include <cstdio>

namespace trace {
namespace {

std::string Stamp(const Moment& at) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second, at.millisecond);
    return text;
}

// One line of text, whatever it held: breaks and tabs as blanks, trailing
// blanks (the system's texts end in a line break) dropped, cut at the cap on
// a whole UTF-8 character.
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() > kMaxPartBytes) {
        std::size_t cut = kMaxPartBytes;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
        line += "...";
    }
    return line;
}

std::string Who(const Moment& at, const std::string& program, std::uint32_t processId) {
    return Stamp(at) + " " + program + "[" + std::to_string(processId) + "] ";
}

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    return std::all_of(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// 20261216-132719-123-NAME.dmp
bool IsReportName(const std::string& name) {
    const std::string ending = ".dmp";
    return name.size() > 20 + ending.size() && IsDigits(name, 0, 8) && name[8] == '-' &&
           IsDigits(name, 9, 6) && name[15] == '-' && IsDigits(name, 16, 3) && name[19] == '-' &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string FailureLine(const Moment& at, const std::string& program, std::uint32_t processId,
                        const std::string& what, std::uint32_t code, const std::string& text) {
    char number[32];
    std::snprintf(number, sizeof number, "%lu (0x%08lX)", static_cast<unsigned long>(code),
                  static_cast<unsigned long>(code));
    std::string line = Who(at, program, processId) + OneLine(what) + ": " + number;
    const std::string said = OneLine(text);
    if (!said.empty()) line += " " + said;
    return line + "\r\n";
}

std::string StartLine(const Moment& at, const std::string& program, std::uint32_t processId,
                      const std::string& version, const std::string& commandLine) {
    return Who(at, program, processId) + "started, version " + OneLine(version) + ", command line " +
           OneLine(commandLine) + "\r\n";
}

bool TurnOver(std::uint64_t logSize, std::size_t lineSize, std::uint64_t cap) {
    return logSize > 0 && logSize + lineSize > cap;
}

std::string NewestLines(const std::string& tail, std::uint64_t cap) {
    if (tail.size() <= cap) return tail;
    const std::size_t end = tail.find('\n');
    return end == std::string::npos ? std::string() : tail.substr(end + 1);
}

bool Repeats::FirstTime(const std::string& what, std::uint32_t code) {
    if (seen_.size() >= most_) return false;
    return seen_.insert({what, code}).second;
}

namespace {
// Whether this thread is writing a line, in whichever tracer.
thread_local bool writing = false;
}  // namespace

void Tracer::Failure(const Run& run, const Moment& at, const std::string& what, std::uint32_t code,
                     const std::string& text) {
    if (writing) {
        sink_.Debugger(FailureLine(at, run.program, run.processId, what, code, text));
        return;
    }
    struct Writing {
        Writing() { writing = true; }
        ~Writing() { writing = false; }
    } const mark;
    const std::lock_guard<std::mutex> held(lock_);
    if (!repeats_.FirstTime(what, code)) return;
    std::string lines;
    if (!started_) {
        started_ = true;
        lines = StartLine(at, run.program, run.processId, run.version, run.commandLine);
    }
    lines += FailureLine(at, run.program, run.processId, what, code, text);
    sink_.Debugger(lines);
    sink_.Log(lines);
}

std::string ReportName(const Moment& at, const std::string& program, std::uint32_t processId) {
    std::string name(kReportStampSize, '0');
    PutReportStamp(at, &name[0]);
    return name + "-" + program + "-" + std::to_string(processId) + ".dmp";
}

std::vector<std::string> ReportsToRemove(std::vector<std::string> names, std::size_t keep) {
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsReportName(n); }),
                names.end());
    if (names.size() <= keep) return {};
    std::sort(names.begin(), names.end());
    names.resize(names.size() - keep);
    return names;
}

}  // namespace trace
