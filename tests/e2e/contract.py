"""The names the programs' measuring builds share with the benchmark and the
tests, read from their one list, common/contract_names.h: the steps on the way
to the first frame, the other lines of a benchmark build's report, and the
benchmark builds' environment variables.

Each name the Python reads is a constant below, spelled once and looked up in
the list as this module loads: step("context_done"), key("fps") and
variable("VELMORA_BENCH_LOG") give the name back, and PROBLEMS says each one
the list does not hold. The benchmark (bench/run_bench.py) and the tests
(conftest.py) stop on them, naming them, before any program has run."""

import re
from pathlib import Path

LIST = Path(__file__).resolve().parents[2] / "common/contract_names.h"
SHOWN = LIST.relative_to(LIST.parents[1])
# The list's own kinds, each a namespace of constants, one a line:
# `constexpr Step kMain{"main"};` or `constexpr char kFps[] = "fps";`.
KINDS = {"step": "step", "report": "report key", "bench_variable": "benchmark variable"}
NAMESPACE = re.compile(r"^namespace (\w+) \{")
CONSTANT = re.compile(r'^constexpr \w+ k\w+(?:\[\] = |\{)"([^"]+)"')
# What is wrong: a kind the list no longer holds, a name it does not have.
PROBLEMS = []


def read(path=LIST):
    """{kind: set of names} of the list."""
    names, kind = {kind: set() for kind in KINDS}, None
    for line in path.read_text().splitlines():
        if NAMESPACE.match(line):
            kind = NAMESPACE.match(line).group(1)
        elif CONSTANT.match(line) and kind in names:
            names[kind].add(CONSTANT.match(line).group(1))
    PROBLEMS.extend(f"{SHOWN} lists no {KINDS[kind]}: has its form changed?" for kind, found in names.items()
                    if not found)
    return names


NAMES = read()


def named(kind, name, also=()):
    if name not in NAMES[kind] and not any(name in NAMES[other] for other in also):
        PROBLEMS.append(f"the {KINDS[kind]} {name!r} is not in {SHOWN}")
    return name


def step(name):
    """A step's name (hooks::StepReached in the programs)."""
    return named("step", name)


def key(name):
    """A line of a benchmark build's report; every step is one too."""
    return named("report", name, also=("step",))


def variable(name):
    """An environment variable of the benchmark builds."""
    return named("bench_variable", name)


# The steps on the way to the first frame.
MAIN = step("main")
CONTEXT_DONE = step("context_done")
READ_DONE = step("read_done")
LEVELS_DONE = step("levels_done")
LEVELS_WAITED = step("levels_waited")
TEXTURE_DONE = step("texture_done")
RUNNING = step("running")
HOST_MAIN = step("host_main")
HOST_LOADED = step("host_loaded")
HOST_CAPTURED = step("host_captured")
HOST_WRITTEN = step("host_written")
PROGRAM_HELD = step("program_held")
# The other lines of a benchmark build's report.
FIRST_FRAME = key("first_frame")
SECOND_FRAME = key("second_frame")
PROCESS_START = key("process_start")
PARENT_START = key("parent_start")
FRAME_AFTER_REST = key("frame_after_rest")
WINDOW = key("window")
PIXEL_FORMAT = key("pixel_format")
MONITORS = key("monitors")
VIRTUAL_SCREEN = key("virtual_screen")
FPS = key("fps")
PROCESSOR_PER_SECOND = key("processor_per_second")
INTERVAL_MS = key("interval_ms")
INTERVAL_HISTOGRAM = key("interval_histogram")
PEAK_MEMORY = key("peak_memory")
PARENT_PEAK_MEMORY = key("parent_peak_memory")
INTERVAL = key("interval")
REFRESH_HZ = key("refresh_hz")
BLANK_LEADS = key("blank_leads")
FINER_CLOCK = key("finer_clock")
BLANKS = key("blanks")
REPEATED = key("repeated")
# The benchmark builds' environment variables.
BENCH_LOG = variable("VELMORA_BENCH_LOG")
BENCH_SECONDS = variable("VELMORA_BENCH_SECONDS")
BENCH_UNPACED = variable("VELMORA_BENCH_UNPACED")
BENCH_SAME_LAYERS = variable("VELMORA_BENCH_SAME_LAYERS")
BENCH_FPS_LOG = variable("VELMORA_BENCH_FPS_LOG")
BENCH_VBLANK_HZ = variable("VELMORA_BENCH_VBLANK_HZ")
BENCH_REPORTED_HZ = variable("VELMORA_BENCH_REPORTED_HZ")
BENCH_PATH_RATE = variable("VELMORA_BENCH_PATH_RATE")
BENCH_COMPOSITION_RATE = variable("VELMORA_BENCH_COMPOSITION_RATE")
BENCH_COARSE_TIMER = variable("VELMORA_BENCH_COARSE_TIMER")
