// The trace's rules with many threads at once: whole lines, each step once,
// and no wait on the writer's own lock. Built as a program of its own, whose
// tests carry the label the ThreadSanitizer step picks ("threads").
#include "common/trace_rule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const trace::Moment kAt{2026, 12, 6, 9, 5, 7, 42};

// A log that writes a byte at a time, as a file shared by unguarded writers
// would take them, and records what the debugger was told the same way.
class SlowSink final : public trace::Sink {
public:
    std::string debugger, log;
    void Debugger(const std::string& lines) override { Add(debugger, lines); }
    void Log(const std::string& lines) override { Add(log, lines); }

private:
    static void Add(std::string& to, const std::string& lines) {
        for (const char c : lines) {
            to += c;
            std::this_thread::yield();
        }
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "the text ends with a whole line";
    return lines;
}

TEST(TraceRulesTest, ManyThreadsTracingAtOnceWriteEveryLineWholeAndEachStepOnce) {
    SlowSink sink;
    trace::Tracer tracer(sink, 1000);
    const trace::Run run = {"Velmora.dll", 77, "1.0.0", "Velmora.dll"};
    constexpr int kThreads = 8, kSteps = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&tracer, &run, t] {
            // Every thread fails every shared step (the log wants each once),
            // and steps of its own.
            for (int s = 0; s < kSteps; ++s) {
                tracer.Failure(run, kAt, "shared step " + std::to_string(s), 5, "Access is denied.");
                tracer.Failure(run, kAt, "thread " + std::to_string(t) + " step " + std::to_string(s), 8,
                               "Not enough memory.");
            }
        });
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(sink.debugger, sink.log) << "the debugger is told the same, in the same order";
    const std::vector<std::string> lines = Lines(sink.log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0] + "\r\n", trace::StartLine(kAt, "Velmora.dll", 77, "1.0.0", "Velmora.dll"));
    std::map<std::string, int> steps;
    const std::string who = "2026-12-06 09:05:07.042 Velmora.dll[77] ";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line.compare(0, who.size(), who), 0) << "a whole line: " << line;
        const std::size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string step = line.substr(who.size(), colon - who.size());
        const std::string expected = step.rfind("shared", 0) == 0 ? "5 (0x00000005) Access is denied."
                                                                  : "8 (0x00000008) Not enough memory.";
        EXPECT_EQ(line.substr(colon + 2), expected) << "a whole line: " << line;
        ++steps[step];
    }
    EXPECT_EQ(steps.size(), std::size_t(kSteps + kThreads * kSteps));
    for (const auto& [step, times] : steps) EXPECT_EQ(times, 1) << step;
}

// A failure met while a line is being written (the log's folder, say) must not
// wait for the writer's own lock: it goes to the debugger only, and the other
// threads' lines are still written.
TEST(TraceRulesTest, AFailureWhileWritingGoesToTheDebuggerOnly) {
    struct Nested final : trace::Sink {
        trace::Tracer* tracer = nullptr;
        std::string debugger, log;
        void Debugger(const std::string& lines) override { debugger += lines; }
        void Log(const std::string& lines) override {
            tracer->Failure({"Velmora.scr", 1, "1.0.0", ""}, kAt, "find the log's folder", 2, "");
            log += lines;
        }
    } sink;
    trace::Tracer tracer(sink);
    sink.tracer = &tracer;
    std::thread other([&] { tracer.Failure({"Velmora.scr", 1, "1.0.0", ""}, kAt, "open cdaudio", 266, ""); });
    other.join();
    EXPECT_EQ(Lines(sink.log).size(), 2u) << sink.log;
    EXPECT_NE(sink.debugger.find("find the log's folder: 2"), std::string::npos);
    EXPECT_EQ(sink.log.find("find the log's folder"), std::string::npos);
}

}  // namespace
