// The names the programs' measuring builds share with the benchmark and the
// tests, spelled once: the steps on the way to the first frame, the other lines
// of a benchmark build's report, and the environment variables the benchmark
// builds read. tests/e2e/contract.py reads this file, and the benchmark checks
// every name it reads against it before its first run, so keep each name on a
// line of its own in the form below.
#pragma once

namespace contract {

// A step's name. StepReached takes only these, so a step is one of the list.
struct Step {
    const char* text;
};

// The steps (hooks::StepReached); a benchmark build reports each as "NAME milliseconds".
namespace step {
constexpr Step kMain{"main"};
constexpr Step kContextDone{"context_done"};
constexpr Step kReadDone{"read_done"};
constexpr Step kLevelsDone{"levels_done"};
constexpr Step kLevelsWaited{"levels_waited"};
constexpr Step kTextureDone{"texture_done"};
constexpr Step kRunning{"running"};
constexpr Step kHostMain{"host_main"};
constexpr Step kHostLoaded{"host_loaded"};
constexpr Step kHostCaptured{"host_captured"};
constexpr Step kHostWritten{"host_written"};
constexpr Step kProgramHeld{"program_held"};
}  // namespace step

// The other lines of a benchmark build's report, each "NAME values...".
namespace report {
constexpr char kFirstFrame[] = "first_frame";
constexpr char kSecondFrame[] = "second_frame";
constexpr char kProcessStart[] = "process_start";
constexpr char kParentStart[] = "parent_start";
constexpr char kFrameAfterRest[] = "frame_after_rest";
constexpr char kWindow[] = "window";
constexpr char kPixelFormat[] = "pixel_format";
constexpr char kMonitors[] = "monitors";
constexpr char kVirtualScreen[] = "virtual_screen";
constexpr char kFps[] = "fps";
constexpr char kProcessorPerSecond[] = "processor_per_second";
constexpr char kIntervalMs[] = "interval_ms";
constexpr char kIntervalHistogram[] = "interval_histogram";
constexpr char kPeakMemory[] = "peak_memory";
constexpr char kParentPeakMemory[] = "parent_peak_memory";
constexpr char kInterval[] = "interval";
constexpr char kRefreshHz[] = "refresh_hz";
constexpr char kBlankLeads[] = "blank_leads";
constexpr char kFinerClock[] = "finer_clock";
constexpr char kBlanks[] = "blanks";
constexpr char kRepeated[] = "repeated";
}  // namespace report

// The environment variables the benchmark builds read.
namespace bench_variable {
constexpr char kLog[] = "VELMORA_BENCH_LOG";
constexpr char kSeconds[] = "VELMORA_BENCH_SECONDS";
constexpr char kUnpaced[] = "VELMORA_BENCH_UNPACED";
constexpr char kSameLayers[] = "VELMORA_BENCH_SAME_LAYERS";
constexpr char kFpsLog[] = "VELMORA_BENCH_FPS_LOG";
constexpr char kVblankHz[] = "VELMORA_BENCH_VBLANK_HZ";
constexpr char kReportedHz[] = "VELMORA_BENCH_REPORTED_HZ";
constexpr char kPathRate[] = "VELMORA_BENCH_PATH_RATE";
constexpr char kCompositionRate[] = "VELMORA_BENCH_COMPOSITION_RATE";
constexpr char kCoarseTimer[] = "VELMORA_BENCH_COARSE_TIMER";
}  // namespace bench_variable

}  // namespace contract
