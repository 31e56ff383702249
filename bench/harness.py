"""What the benchmark's measurements share: the Bench of one screen or desk,
the sessions, the best and the median of the rounds, the tables of the
programs, the whole saver runs and their memory, and the command line.

A program's start is the creation of its process as the system records it
(GetProcessTimes), so loading its DLLs counts.
Every program reports wall-clock times, which the driver compares across
processes. The runs go round by round (renderer, floor, whole run; on
the desk each on both servers in turn), so that a busy moment of the machine
falls on all of them alike. Best of the rounds: the times of the run with the
earliest first frame, the highest frame rate, the highest peak memory.

Peak memory is each process's peak working set (GetProcessMemoryInfo, which
Wine takes from the process's resident high-water mark, VmHWM), said by the
programs themselves at their end; the host's is read by the renderer it
started, at the renderer's end, while the host waits for it.

The names of the programs' reports and variables read here and by each
measurement are looked up in their list (tests/e2e/contract.py) as the
modules load, before the first Wine run.
"""

import argparse
import contextlib
import shutil
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/e2e"))

from contract import (BENCH_LOG, BENCH_SAME_LAYERS, BENCH_SECONDS, BENCH_UNPACED, BLANK_LEADS, BLANKS,  # noqa: E402
                      CONTEXT_DONE, FIRST_FRAME, FPS, HOST_CAPTURED, HOST_MAIN, HOST_WRITTEN, INTERVAL_HISTOGRAM,
                      INTERVAL_MS, LEVELS_DONE, LEVELS_WAITED, MAIN, MONITORS, PARENT_PEAK_MEMORY, PARENT_START,
                      PEAK_MEMORY, PIXEL_FORMAT, PROCESS_START, PROCESSOR_PER_SECOND, READ_DONE, REFRESH_HZ,
                      REPEATED, SECOND_FRAME, TEXTURE_DONE, VIRTUAL_SCREEN, WINDOW)
from names import BENCH_HOST_FILE, BENCH_RENDERER_FILE, FLOOR_FILE, HOST_FILE, RENDERER_FILE  # noqa: E402
from wine_driver import (DriverError, TwoMonitorScreen, WinePrefix, WineSession, XScreen,  # noqa: E402
                         parse_report as parse, write_picture)

DESK_MONITOR = (1920, 1080)
# The desks of the desk and of the pacing: two monitors side by side, and one.
DESKS = {
    "two monitors": dict(second=DESK_MONITOR, place="--right-of"),
    "one monitor": dict(second=None),
}
ROUNDS = 3
LOG_WIN = r"C:\Velmora\bench.log"
# The renderer's own snapshot when it runs alone; the host's saver run writes the usual one.
SNAPSHOT_WIN = r"C:\Velmora\screen.bmp"
TIMEOUT = 120
# Wine can take an older monitor layout; the whole start is tried again this often.
LAYOUT_TRIES = 3
HOST_SHARE = "host's share"
OWN_SHARE = "host's own code"
MEMORY = ("memory", "host memory")

# The renderer keeps to the display's refresh; the speed tables compare what it can draw.
UNPACED = {BENCH_UNPACED: "1"}


def single(report, name):
    return report[name][0] if name in report else None


class Bench:
    """The programs of one screen or desk, run one at a time in its own prefix.
    monitors: how many Wine must see; every_monitor: the floor draws on each."""

    def __init__(self, session, screen, monitors=1, every_monitor=False, count_seconds=None):
        self.session, self.screen = session, screen
        self.monitors, self.every_monitor = monitors, every_monitor
        self.env = {BENCH_LOG: LOG_WIN}
        if count_seconds:
            self.env[BENCH_SECONDS] = str(count_seconds)
        self.install = session.install(BENCH_RENDERER_FILE, FLOOR_FILE)
        # The saver run: both programs' benchmark builds under their shipped names.
        shutil.copy2(session.bin / BENCH_HOST_FILE, self.install / HOST_FILE)
        shutil.copy2(session.bin / BENCH_RENDERER_FILE, self.install / RENDERER_FILE)
        self.log = self.install / "bench.log"
        self.window = None
        self.snapshot_args = [SNAPSHOT_WIN]

    def start(self):
        """A warm wineserver, as on a desktop where programs have run before, and
        a picture on the screen for the host to photograph. The picture's
        program also keeps Wine's desktop process going, as Windows' own
        desktop always runs: without one, Wine ends it a moment after the last
        program and the next program waits for it to start again. A first floor
        run warms up OpenGL and tells the monitors Wine sees; the renderer's
        snapshot covers them all."""
        prefix = self.session.prefix
        for attempt in range(1, LAYOUT_TRIES + 1):
            if isinstance(self.screen, TwoMonitorScreen):
                self.screen.monitors()  # xrandr --query: the server probes its outputs before Wine asks
            prefix.keep_server(self.screen)
            self.session.start_helper("pattern")
            r = self.run_wine(FLOOR_FILE, *(["--monitors"] if self.every_monitor else ["64", "64"]))
            left, top, width, height = (int(v) for v in r[VIRTUAL_SCREEN])
            seen = int(single(r, MONITORS))
            if seen == self.monitors and (width, height) == (self.screen.width, self.screen.height):
                break
            print(f"Wine sees {seen} monitor(s) on a virtual screen of {width} x {height}, not "
                  f"{self.monitors} on {self.screen.width} x {self.screen.height} (try {attempt})",
                  file=sys.stderr)
            self.session.close()  # the programs and the wineserver, so that Wine reads the layout again
            if attempt == LAYOUT_TRIES:
                raise DriverError("Wine keeps another monitor layout than the X server's")
        write_picture(self.install / "screen.bmp", width, height, "sample")
        if (left, top) != (0, 0):
            self.snapshot_args += [str(left), str(top)]

    def run_wine(self, program, *args, env=None):
        """Runs a Windows program of ours to its end; its report."""
        self.log.unlink(missing_ok=True)
        process = self.session.start(self.install / program, *args, env={**self.env, **(env or {})})
        process.wait(TIMEOUT)
        return parse(self.log.read_text()) if self.log.exists() else {}

    def check_monitors(self, r, who):
        seen = single(r, MONITORS)
        assert seen == self.monitors, f"{who} saw {seen} monitor(s), not {self.monitors}"

    def renderer_same_layers(self):
        """The renderer with the primary's layers on every monitor: the cost of
        drawing two monitors when the fill exactly doubles."""
        return self.renderer(env={BENCH_SAME_LAYERS: "1", **UNPACED})

    def renderer(self, env=None):
        r = self.run_wine(BENCH_RENDERER_FILE, *self.snapshot_args, env=env)
        self.check_monitors(r, "the renderer")
        self.window = [int(v) for v in r[WINDOW]]
        start = single(r, PROCESS_START)
        return {
            "first frame": single(r, FIRST_FRAME) - start,
            "before WinMain": single(r, MAIN) - start,
            "window, context": single(r, CONTEXT_DONE) - single(r, MAIN),
            # On the loader's thread, from WinMain on, beside the window and context.
            "snapshot read": single(r, READ_DONE) - single(r, MAIN),
            "levels": single(r, LEVELS_DONE) - single(r, READ_DONE),
            # Back on the main thread.
            "waiting": single(r, LEVELS_WAITED) - single(r, CONTEXT_DONE),
            "first draw": single(r, FIRST_FRAME) - single(r, LEVELS_WAITED),
            "upload": single(r, TEXTURE_DONE) - single(r, FIRST_FRAME),
            "picture first frame": single(r, SECOND_FRAME) - single(r, TEXTURE_DONE),
            "first frame with the picture": single(r, SECOND_FRAME) - start,
            "fps": single(r, FPS),
            "pixel format": single(r, PIXEL_FORMAT),
            "memory": single(r, PEAK_MEMORY),
            "refresh": single(r, REFRESH_HZ),
            "intervals": r.get(INTERVAL_MS),
            "histogram": r.get(INTERVAL_HISTOGRAM),
            "processor": single(r, PROCESSOR_PER_SECOND),
            "blanks": single(r, BLANKS),
            "repeated": single(r, REPEATED),
            # The last choice of the beat: 1 the blank, 0 the timer.
            "blank leads": single(r, BLANK_LEADS),
        }

    def renderer_unpaced(self):
        """The renderer drawing as fast as frames come: its raw speed."""
        return self.renderer(env=UNPACED)

    def floor(self):
        args = ["--monitors"] if self.every_monitor else map(str, self.window)
        r = self.run_wine(FLOOR_FILE, *args)
        self.check_monitors(r, "the floor")
        assert [int(v) for v in r[WINDOW]] == self.window, r[WINDOW]
        start = single(r, PROCESS_START)
        return {
            "first frame": single(r, FIRST_FRAME) - start,
            "before WinMain": single(r, MAIN) - start,
            "window, context": single(r, FIRST_FRAME) - single(r, MAIN),
            "fps": single(r, FPS),
            "pixel format": single(r, PIXEL_FORMAT),
            "memory": single(r, PEAK_MEMORY),
        }

    def whole_run(self):
        r = self.run_wine(HOST_FILE, "/s")
        self.check_monitors(r, "the renderer of the saver run")
        host, main = single(r, PARENT_START), single(r, HOST_MAIN)
        return {
            "first frame": single(r, FIRST_FRAME) - host,
            HOST_SHARE: single(r, PROCESS_START) - host,
            "host before WinMain": main - host,
            "host to capture": single(r, HOST_CAPTURED) - main,
            "host writing": single(r, HOST_WRITTEN) - single(r, HOST_CAPTURED),
            "host starting renderer": single(r, PROCESS_START) - single(r, HOST_WRITTEN),
            OWN_SHARE: single(r, PROCESS_START) - main,
            "memory": single(r, PEAK_MEMORY),
            "host memory": single(r, PARENT_PEAK_MEMORY),
        }


def best(runs):
    """The run with the earliest first frame, with the highest frame rate of all
    and the highest peak memory of all."""
    chosen = dict(min(runs, key=lambda r: r["first frame"]))
    rates = [r["fps"] for r in runs if r.get("fps") is not None]
    if rates:
        chosen["fps"] = max(rates)
    for name in MEMORY:
        peaks = [r[name] for r in runs if r.get(name) is not None]
        if peaks:
            chosen[name] = max(peaks)
    return chosen




def median_run(runs):
    """The round with the median frame rate, whole, so that its figures belong together."""
    return sorted(runs, key=lambda r: r["fps"])[(len(runs) - 1) // 2]


@contextlib.contextmanager
def session_on(screen, pristine, folder, name):
    """A Wine session on the screen in a fresh copy of the pristine prefix
    (folder / name); the session and the screen are both ended after."""
    session = None
    try:
        session = WineSession(screen, pristine.copy_to(folder / name), folder)
        yield session
    finally:
        if session:
            session.close()
        screen.close()


def ms(value):
    return "" if value is None else f"{value:.0f}"


def mb(value):
    return "" if value is None else f"{value / 2**20:.1f}"


def size_label(width, height):
    return f"{width} x {height}"


def print_programs(measured, programs, what="screen"):
    """measured: {label: (window, results)}; programs: [(row name, results' key)]."""
    print(f"| {what} | program | window | start to first frame, ms | before WinMain | window, context "
          "| loader: snapshot read | loader: levels | then waiting for the loader | first (black) frame "
          "| upload | the picture's first frame | start to the picture's first frame, ms "
          "| frames per second |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for label, (window, r) in measured.items():
        for name, key in programs:
            v = r[key]
            fps = v.get("fps")
            print(f"| {label} | {name} | {window[0]} x {window[1]} | {ms(v['first frame'])} "
                  f"| {ms(v.get('before WinMain'))} | {ms(v.get('window, context'))} "
                  f"| {ms(v.get('snapshot read'))} | {ms(v.get('levels'))} | {ms(v.get('waiting'))} "
                  f"| {ms(v.get('first draw'))} "
                  f"| {ms(v.get('upload'))} | {ms(v.get('picture first frame'))} "
                  f"| {ms(v.get('first frame with the picture'))} "
                  f"| {'' if fps is None else f'{fps:.0f}'} |")


def print_whole_runs(measured, what="screen"):
    print(f"| {what} | whole saver run: start to first frame, ms | host: before WinMain | host: WinMain to "
          "screen captured | writing the snapshot | starting the renderer | host's share (its start to the "
          "renderer's) | of which the host's own code |")
    print("|---|---|---|---|---|---|---|---|")
    for label, (_window, r) in measured.items():
        w = r["whole run"]
        print(f"| {label} | {ms(w['first frame'])} | {ms(w['host before WinMain'])} "
              f"| {ms(w['host to capture'])} | {ms(w['host writing'])} | {ms(w['host starting renderer'])} "
              f"| {ms(w[HOST_SHARE])} | {ms(w[OWN_SHARE])} |")


def print_memory(measured, what="screen"):
    print(f"| {what} | renderer alone, MB | whole saver run: renderer, MB | whole saver run: host, MB "
          "| floor, MB |")
    print("|---|---|---|---|---|")
    for label, (_window, r) in measured.items():
        print(f"| {label} | {mb(r['renderer'].get('memory'))} | {mb(r['whole run'].get('memory'))} "
              f"| {mb(r['whole run'].get('host memory'))} | {mb(r['floor'].get('memory'))} |")


def main(measurements):
    """The command line: the measurements asked for (all of them when none is),
    in their order, each its own module with FLAG, HELP and
    run(work, pristine, rounds), which measures and prints its tables."""
    parser = argparse.ArgumentParser(description="Measures the renderer under Wine; prints Markdown tables.")
    for measurement in measurements:
        parser.add_argument(f"--{measurement.FLAG}", action="store_true", help=measurement.HELP)
    parser.add_argument("--rounds", type=int, default=ROUNDS, help=f"rounds of each measurement ({ROUNDS})")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    asked = [m for m in measurements if getattr(args, m.FLAG)] or measurements
    work = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
    try:
        setup_screen = XScreen(640, 480)
        try:
            pristine = WinePrefix.create(work / "pristine", setup_screen)
        finally:
            setup_screen.close()
        for measurement in asked:
            measurement.run(work, pristine, args.rounds)
    finally:
        shutil.rmtree(work, ignore_errors=True)
