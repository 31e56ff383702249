"""The renderer side by side with the floor, a whole saver run, a desk of
two monitors, and the renderer at rest (a benchmark, not a test).
Prints Markdown tables.

    run_bench.py [--sizes] [--desk] [--rest] [--pacing] [--architectures] [--rounds N]

With none of --sizes, --desk, --rest, --pacing and --architectures it
measures all five; with some, only those. --rounds sets how many rounds each takes (3 by default; 1 for a quick
look that the harness works, not for figures).

Sizes: on one Xvfb screen per size (1024 x 768, 1280 x 1024, 1920 x 1080,
2560 x 1440, 3840 x 2160), best of the rounds:

- floor: VelmoraFloor.exe, a bare Wine OpenGL program of ours that only clears
  and swaps, with the renderer's pixel format in a window of the renderer's
  own size (read from the renderer's run, so it follows the renderer);
- renderer: VelmoraBench.exe, the renderer with timing hooks, on a snapshot of
  the screen's size: where its time to the first frame goes (the window and
  context on the main thread, beside them the loader's thread reading the
  snapshot and building the levels; then the main thread's wait for the
  loader and the first frame, black, which needs no texture), then the upload
  and the first frame with the picture, and its frames;
- whole saver run: the benchmark builds of the host and the renderer in place
  of Velmora.scr and Velmora.dll, started with /s: from the host's start to
  the renderer's first frame, and the host's share (from its start to the
  renderer's), with the steps of the host's own code (from its WinMain);
- memory: the peak of the renderer alone, of the renderer and of the host in
  the whole saver run, and of the floor, the highest of the rounds.

Desk: two monitors of 1920 x 1080 side by side (the second right of the
primary) on Xorg's dummy driver, measured in the same rounds as ONE monitor of
1920 x 1080 on a second Xorg dummy server of its own, whose second output is
off, so that the comparison is between like servers. Both servers run the whole
time, each with its own prefix and warm wineserver (Wine's desktop keeps the
monitor layout it first saw, so one server whose layout changed between rounds
would need a fresh wineserver every time). On each: the renderer on a snapshot
of the whole virtual screen (given its top-left corner when that is not 0, 0),
the floor with a window on every monitor and one context made current on each
in turn (VelmoraFloor.exe --monitors, the renderer's way of drawing them), and
a whole saver run; the same tables as for the sizes, and the ratios two
monitors / one monitor of the renderer's frames per second and first frame,
and the floor's two / one monitor frames per second. On the desk
frames are counted for 20 seconds, not 5: each monitor's layers have their own
times, and only a count over several of their cycles compares like fills;
even then the second monitor's own layers fill more than the primary's in the
first 20 seconds, so two monitors are also measured with the primary's layers
on both (VELMORA_BENCH_SAME_LAYERS=1), where the fill exactly doubles. Every
program reports the monitors it sees. A first floor run on each screen checks
them against the server's layout; when Wine shows another, the wineserver is
ended and the start tried again (three tries), and every later run checks the
count again.

Rest: on one screen of 1920 x 1080, the renderer's benchmark build, kept
running, is told in turns what the system would tell it (the session locked,
its window minimised, the display off, each ended again), and the processor
time the renderer, the X server and the wineserver take per second is read
from /proc while it draws and while it rests, with its frames per second; after
each rest, the time from the message that ends it to the next frame shown.

The renderer keeps to the display's refresh. The tables of the sizes and the
desk measure what it can draw, so it runs there as fast as frames come
(VELMORA_BENCH_UNPACED=1); the whole saver run and the rest run it as it ships.

Pacing: on one Xvfb screen per size (1024 x 768, 1920 x 1080, 3840 x 2160)
and on the desk of two 1920 x 1080 monitors, the renderer paced (as it ships)
and unpaced, in turns, frames counted for 10 s: frames per second, the
intervals between frames from the first with the picture on (median, 95th and
99th percentile) and the processor time it takes per second (GetProcessTimes,
all its threads, llvmpipe's among them), each from the round with the median
frame rate; and docs/frame-intervals.png, the histogram of the intervals at
1920 x 1080 paced and unpaced.

A program's start is the creation of its process as the system records it
(GetProcessTimes), so loading its DLLs counts.
Every program reports wall-clock times, which the driver compares across
processes. The runs go round by round (renderer, floor, whole run; on
the desk each on both servers in turn), so that a busy moment of the machine
falls on all of them alike. Best of the rounds: the times of the run with the
earliest first frame, the highest frame rate, the highest peak memory.

Architectures: on one Xvfb screen of 1920 x 1080 each, the 64-bit programs
under the machine's Wine and the 32-bit ones under the 32-bit Wine
(scripts/wine32.sh), in turns: the renderer unpaced (its first frame, the
first with the picture, frames per second, peak memory) and paced (frames
per second, processor time), frames counted for 10 s, and the floor's first
frame, best of the rounds; skipped, saying why, where no 32-bit Wine runs.

Peak memory is each process's peak working set (GetProcessMemoryInfo, which
Wine takes from the process's resident high-water mark, VmHWM), said by the
programs themselves at their end; the host's is read by the renderer it
started, at the renderer's end, while the host waits for it.
"""

import argparse
import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/e2e"))

from wine_driver import (RENDERER, DriverError, TwoMonitorScreen, WinePrefix,  # noqa: E402
                         WineSession, XScreen, parse_report as parse, processor_seconds, wait_until,
                         wine32_missing, write_picture)

SCREENS = [(1024, 768), (1280, 1024), (1920, 1080), (2560, 1440), (3840, 2160)]
DESK_MONITOR = (1920, 1080)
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
UNPACED = {"VELMORA_BENCH_UNPACED": "1"}


def single(report, name):
    return report[name][0] if name in report else None


class Bench:
    """The programs of one screen or desk, run one at a time in its own prefix.
    monitors: how many Wine must see; every_monitor: the floor draws on each."""

    def __init__(self, session, screen, monitors=1, every_monitor=False, count_seconds=None):
        self.session, self.screen = session, screen
        self.monitors, self.every_monitor = monitors, every_monitor
        self.env = {"VELMORA_BENCH_LOG": LOG_WIN}
        if count_seconds:
            self.env["VELMORA_BENCH_SECONDS"] = str(count_seconds)
        self.install = session.install("VelmoraBench.exe", "VelmoraFloor.exe")
        # The saver run: both programs' benchmark builds under their shipped names.
        shutil.copy2(session.bin / "VelmoraBenchHost.scr", self.install / "Velmora.scr")
        shutil.copy2(session.bin / "VelmoraBench.exe", self.install / "Velmora.dll")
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
            r = self.run_wine("VelmoraFloor.exe", *(["--monitors"] if self.every_monitor else ["64", "64"]))
            left, top, width, height = (int(v) for v in r["virtual_screen"])
            seen = int(single(r, "monitors"))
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
        seen = single(r, "monitors")
        assert seen == self.monitors, f"{who} saw {seen} monitor(s), not {self.monitors}"

    def renderer_same_layers(self):
        """The renderer with the primary's layers on every monitor: the cost of
        drawing two monitors when the fill exactly doubles."""
        return self.renderer(env={"VELMORA_BENCH_SAME_LAYERS": "1", **UNPACED})

    def renderer(self, env=None):
        r = self.run_wine("VelmoraBench.exe", *self.snapshot_args, env=env)
        self.check_monitors(r, "the renderer")
        self.window = [int(v) for v in r["window"]]
        start = single(r, "process_start")
        return {
            "first frame": single(r, "first_frame") - start,
            "before WinMain": single(r, "main") - start,
            "window, context": single(r, "context_done") - single(r, "main"),
            # On the loader's thread, from WinMain on, beside the window and context.
            "snapshot read": single(r, "read_done") - single(r, "main"),
            "levels": single(r, "levels_done") - single(r, "read_done"),
            # Back on the main thread.
            "waiting": single(r, "levels_waited") - single(r, "context_done"),
            "first draw": single(r, "first_frame") - single(r, "levels_waited"),
            "upload": single(r, "texture_done") - single(r, "first_frame"),
            "picture first frame": single(r, "second_frame") - single(r, "texture_done"),
            "first frame with the picture": single(r, "second_frame") - start,
            "fps": single(r, "fps"),
            "pixel format": single(r, "pixel_format"),
            "memory": single(r, "peak_memory"),
            "refresh": single(r, "refresh_hz"),
            "intervals": r.get("interval_ms"),
            "histogram": r.get("interval_histogram"),
            "processor": single(r, "processor_per_second"),
            "blanks": single(r, "blanks"),
            "repeated": single(r, "repeated"),
            # The last choice of the beat: 1 the blank, 0 the timer.
            "blank leads": single(r, "blank_leads"),
        }

    def renderer_unpaced(self):
        """The renderer drawing as fast as frames come: its raw speed."""
        return self.renderer(env=UNPACED)

    def floor(self):
        args = ["--monitors"] if self.every_monitor else map(str, self.window)
        r = self.run_wine("VelmoraFloor.exe", *args)
        self.check_monitors(r, "the floor")
        assert [int(v) for v in r["window"]] == self.window, r["window"]
        start = single(r, "process_start")
        return {
            "first frame": single(r, "first_frame") - start,
            "before WinMain": single(r, "main") - start,
            "window, context": single(r, "first_frame") - single(r, "main"),
            "fps": single(r, "fps"),
            "pixel format": single(r, "pixel_format"),
            "memory": single(r, "peak_memory"),
        }

    def whole_run(self):
        r = self.run_wine("Velmora.scr", "/s")
        self.check_monitors(r, "the renderer of the saver run")
        host, main = single(r, "parent_start"), single(r, "host_main")
        return {
            "first frame": single(r, "first_frame") - host,
            HOST_SHARE: single(r, "process_start") - host,
            "host before WinMain": main - host,
            "host to capture": single(r, "host_captured") - main,
            "host writing": single(r, "host_written") - single(r, "host_captured"),
            "host starting renderer": single(r, "process_start") - single(r, "host_written"),
            OWN_SHARE: single(r, "process_start") - main,
            "memory": single(r, "peak_memory"),
            "host memory": single(r, "parent_peak_memory"),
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


def measure_screen(work, pristine, width, height, rounds):
    screen = XScreen(width, height)
    with session_on(screen, pristine, work, f"prefix-{width}x{height}") as session:
        bench = Bench(session, screen)
        bench.start()
        runs = {"floor": [], "renderer": [], "whole run": []}
        for _ in range(rounds):
            runs["renderer"].append(bench.renderer_unpaced())
            runs["floor"].append(bench.floor())
            runs["whole run"].append(bench.whole_run())
        results = {name: best(r) for name, r in runs.items()}
        assert results["floor"]["pixel format"] == results["renderer"]["pixel format"]
        return bench.window, results


# Frames are counted over several cycles of the layers: every monitor's layers
# grow, fade and start again on their own times, so a short count compares
# whatever sizes they happen to have then.
DESK_COUNT_SECONDS = 20
DESKS = {
    "two monitors": dict(second=DESK_MONITOR, place="--right-of"),
    "one monitor": dict(second=None),
}


def measure_desk(work, pristine, rounds):
    """{desk: (window, results)} for two monitors and for one, in the same rounds."""
    opened, benches = [], {}
    try:
        for name, layout in DESKS.items():
            folder = work / f"desk-{name.replace(' ', '-')}"
            folder.mkdir()
            screen = TwoMonitorScreen(folder, primary=DESK_MONITOR, **layout)
            opened.append((screen, None))
            session = WineSession(screen, pristine.copy_to(folder / "prefix"), folder)
            opened[-1] = (screen, session)
            benches[name] = Bench(session, screen, monitors=2 if layout["second"] else 1, every_monitor=True,
                                  count_seconds=DESK_COUNT_SECONDS)
        for bench in benches.values():
            bench.start()
        runs = {name: {"floor": [], "renderer": [], "whole run": []} for name in benches}
        runs["two monitors"]["renderer same layers"] = []
        for _ in range(rounds):
            # Each program on both desks in turn, so that a busy moment falls on both alike.
            for program in ("renderer", "renderer same layers", "floor", "whole run"):
                for name, bench in benches.items():
                    if program in runs[name]:
                        measure = bench.renderer_unpaced if program == "renderer" else \
                            getattr(bench, program.replace(" ", "_"))
                        runs[name][program].append(measure())
        measured = {}
        for name, bench in benches.items():
            results = {program: best(r) for program, r in runs[name].items()}
            assert results["floor"]["pixel format"] == results["renderer"]["pixel format"]
            measured[name] = bench.window, results
        return measured
    finally:
        for screen, session in opened:
            if session:
                session.close()
            screen.close()


PACING_SCREENS = [(1024, 768), (1920, 1080), (3840, 2160)]
PACING_COUNT_SECONDS = 10
PACINGS = {"paced": "renderer", "unpaced": "renderer_unpaced"}
# The simulated vertical blank of the benchmark build: {row: (the display's
# rate, the whole number the system reports)}, on one screen, each counted for
# a minute; and the timer's pacing beside them, with no blank.
BLANKS = {"59.94 Hz blank, 59 reported": ("59.94", "59"), "60 Hz blank": ("60", "60"),
          "143.86 Hz blank, 143 reported": ("143.86", "143"), "no blank": (None, None)}
BLANK_SCREEN = (1920, 1080)
BLANK_COUNT_SECONDS = 60
HISTOGRAM_SCREEN = "1920 x 1080"
HISTOGRAM = ROOT / "docs/frame-intervals.png"
FONTS = [Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
         Path("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")]


def median_run(runs):
    """The round with the median frame rate, whole, so that its figures belong together."""
    return sorted(runs, key=lambda r: r["fps"])[(len(runs) - 1) // 2]


def pace_runs(bench, rounds):
    """{paced/unpaced: the median round} of the renderer on one screen or desk, in turns."""
    bench.start()
    runs = {name: [] for name in PACINGS}
    for _ in range(rounds):
        for name, program in PACINGS.items():
            runs[name].append(getattr(bench, program)())
    return {name: median_run(r) for name, r in runs.items()}


def measure_pacing(work, pristine, rounds):
    """{label: {paced/unpaced: figures}} on the single screens and the two-monitor desk."""
    measured = {}
    for width, height in PACING_SCREENS:
        screen = XScreen(width, height)
        with session_on(screen, pristine, work, f"prefix-pacing-{width}x{height}") as session:
            bench = Bench(session, screen, count_seconds=PACING_COUNT_SECONDS)
            measured[size_label(width, height)] = pace_runs(bench, rounds)
    folder = work / "desk-pacing"
    folder.mkdir()
    screen = TwoMonitorScreen(folder, primary=DESK_MONITOR, **DESKS["two monitors"])
    with session_on(screen, pristine, folder, "prefix") as session:
        bench = Bench(session, screen, monitors=2, every_monitor=True, count_seconds=PACING_COUNT_SECONDS)
        width, height = DESK_MONITOR
        measured[f"two monitors, 2 x {width} x {height} (Xorg dummy)"] = pace_runs(bench, rounds)
    return measured


def blank_env(hz, reported):
    return {"VELMORA_BENCH_VBLANK_HZ": hz, "VELMORA_BENCH_REPORTED_HZ": reported} if hz else {}


def measure_blanks(work, pristine, rounds):
    """{row: the median round} of the renderer on one screen with and without
    a simulated vertical blank, in turns."""
    screen = XScreen(*BLANK_SCREEN)
    with session_on(screen, pristine, work, "prefix-blanks") as session:
        bench = Bench(session, screen, count_seconds=BLANK_COUNT_SECONDS)
        bench.start()
        runs = {name: [] for name in BLANKS}
        for _ in range(rounds):
            for name, (hz, reported) in BLANKS.items():
                runs[name].append(bench.renderer(env=blank_env(hz, reported)))
        return {name: median_run(r) for name, r in runs.items()}


def print_blank_table(measured, rounds):
    width, height = BLANK_SCREEN
    print(f"Vertical blank: the renderer alone on {size_label(width, height)}, frames counted for "
          f"{BLANK_COUNT_SECONDS} s after the first, a simulated blank (benchmark build only) or none, "
          f"{rounds} round{'s' * (rounds != 1)}, the round with the median frame rate:")
    print()
    print("| display | refresh followed, Hz | beat | frames per second | blanks | repeated blanks a minute "
          "| interval median, ms | 95th percentile | 99th percentile |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, r in measured.items():
        p50, p95, p99 = r["intervals"] or (None, None, None)
        beat = "blank" if r["blank leads"] else "timer"
        blanks = f"{r['blanks']:.0f}" if r["blanks"] is not None else ""
        repeated = (f"{r['repeated'] * 60 / BLANK_COUNT_SECONDS:.1f}" if r["repeated"] is not None else "")
        print(f"| {name} | {r['refresh']:.3f} | {beat} | {r['fps']:.1f} | {blanks} | {repeated} | {p50:.1f} "
              f"| {p95:.1f} | {p99:.1f} |")


def print_pacing_table(measured, rounds):
    print(f"Pacing: the renderer alone, frames counted for {PACING_COUNT_SECONDS} s after the first, "
          f"{rounds} round{'s' * (rounds != 1)}, the round with the median frame rate (processor time "
          "in seconds per second, 1.00 is one whole core):")
    print()
    print("| screen | refresh seen, Hz | pacing | frames per second | interval median, ms | 95th percentile "
          "| 99th percentile | renderer's processor time | paced / unpaced frames | paced / unpaced "
          "processor time |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for label, runs in measured.items():
        paced, unpaced = runs["paced"], runs["unpaced"]
        for name, r in runs.items():
            p50, p95, p99 = r["intervals"] or (None, None, None)
            ratios = (f"| {paced['fps'] / unpaced['fps']:.2f} | {paced['processor'] / unpaced['processor']:.2f} |"
                      if name == "paced" else "| | |")
            print(f"| {label} | {ms(r['refresh'])} | {name} | {r['fps']:.1f} | {p50:.1f} | {p95:.1f} "
                  f"| {p99:.1f} | {r['processor']:.2f} {ratios}")


def draw_histogram(measured, path):
    """The frame intervals at 1920 x 1080, paced and unpaced, side by side:
    the share of frames in each millisecond, 50 ms and over in the last bar."""
    font = next((f for f in FONTS if f.exists()), None)
    panel_w, panel_h, margin = 420, 200, 40
    bar = panel_w / 51
    draw = []
    for i, name in enumerate(PACINGS):
        counts = measured[HISTOGRAM_SCREEN][name]["histogram"]
        left, bottom = margin + i * (panel_w + margin), margin + panel_h
        total = sum(counts) or 1
        draw += ["-fill", "#3b6ea5" if name == "paced" else "#c0504d"]
        for b, n in enumerate(counts):
            if n:
                top = bottom - panel_h * n / total
                draw += ["-draw", f"rectangle {left + b * bar:.1f},{top:.1f} {left + (b + 1) * bar - 1:.1f},{bottom}"]
        draw += ["-fill", "none", "-stroke", "#444444", "-draw",
                 f"rectangle {left},{margin} {left + panel_w},{bottom}", "-stroke", "none", "-fill", "#222222"]
        if font:
            fps = measured[HISTOGRAM_SCREEN][name]["fps"]
            draw += ["-font", str(font), "-pointsize", "14",
                     "-draw", f"text {left},{margin - 12} '{name}: {fps:.0f} frames a second'"]
            for tick in range(0, 51, 10):
                draw += ["-draw", f"text {left + tick * bar - 4:.0f},{bottom + 16} '{tick}{'+' if tick == 50 else ''}'"]
    width = 2 * panel_w + 3 * margin
    if font:
        draw += ["-draw", f"text {margin},{margin + panel_h + 40} 'milliseconds between frames; bar height: "
                 f"share of the frames (whole panel: all of them), {HISTOGRAM_SCREEN}'"]
    subprocess.run(["convert", "-size", f"{width}x{panel_h + 2 * margin + 16}", "xc:white", *draw, str(path)],
                   check=True, timeout=60)


REST_SCREEN = (1920, 1080)
REST_SECONDS = 5
# (state, what begins it, what ends it); drawing between the rests.
REST_STATES = [
    ("drawing", None, None),
    ("session locked", "lock", "unlock"),
    ("drawing", None, None),
    ("minimised", "minimise", "restore"),
    ("drawing", None, None),
    ("display off", "display-off", "display-on"),
]


def wineserver_pid(prefix):
    """The wineserver of a prefix: it works in a folder named after the prefix's device and inode."""
    info = os.stat(prefix.path)
    folder = f"server-{info.st_dev:x}-{info.st_ino:x}"
    for proc in Path("/proc").iterdir():
        try:
            if (proc / "comm").read_text().startswith("wineserver") and \
                    os.readlink(proc / "cwd").endswith(folder):
                return int(proc.name)
        except OSError:
            continue
    return None


class RestBench:
    def __init__(self, session, screen):
        self.session = session
        self.install = session.install("VelmoraBench.exe")
        self.log = self.install / "bench.log"
        self.log.unlink(missing_ok=True)
        # With a frame-rate log it runs on, as the shipped renderer does.
        self.renderer = session.start(self.install / "VelmoraBench.exe",
                                      env={"VELMORA_BENCH_LOG": LOG_WIN, "VELMORA_BENCH_FPS_LOG": r"C:\Velmora\fps.txt"})
        screen.wait_window(RENDERER, timeout=TIMEOUT)
        wait_until(lambda: self.frames() > 100, TIMEOUT, interval=0.5, what="the renderer's frames")
        self.pids = {"renderer": self.renderer.pid, "X server": screen.server.pid,
                     "wineserver": wineserver_pid(session.prefix)}
        assert self.pids["wineserver"], "the prefix's wineserver"

    def frames(self):
        rc, lines = self.session.helper_output("frames")
        return int(lines[0]) if rc == 0 and lines else 0

    def tell(self, what):
        rc, lines = self.session.helper_output("tell", RENDERER, what)
        assert rc == 0, f"vtest tell {what}: {lines}"
        return float(lines[0].split()[1])

    def resumed(self):
        """The times of every first frame after a rest, in order."""
        text = self.log.read_text().replace("\r", "") if self.log.exists() else ""
        return [float(line.split()[1]) for line in text.splitlines() if line.startswith("frame_after_rest ")]

    def state(self, begin, end):
        """Processor seconds per second of each process and frames per second
        in one state; for a rest, also ms from its end to the next frame."""
        if begin:
            self.tell(begin)
            time.sleep(1)  # the frame under way, and the message's own handling
        frames, cpu, start = self.frames(), {n: processor_seconds(p) for n, p in self.pids.items()}, time.monotonic()
        time.sleep(REST_SECONDS)
        cpu = {n: processor_seconds(p) - cpu[n] for n, p in self.pids.items()}
        seconds, frames = time.monotonic() - start, self.frames() - frames
        result = {n: c / seconds for n, c in cpu.items()}
        result["fps"] = frames / seconds
        if end:
            # The benchmark build says the time of its first frame after each rest.
            before = len(self.resumed())
            sent = self.tell(end)
            wait_until(lambda: len(self.resumed()) > before, 30, what=f"the first frame after {end}")
            result["resume ms"] = self.resumed()[-1] - sent
        return result

    def close(self):
        self.session.helper("close", RENDERER)
        self.renderer.wait(30)


def measure_rest(work, pristine, rounds):
    width, height = REST_SCREEN
    screen = XScreen(width, height)
    with session_on(screen, pristine, work, "prefix-rest") as session:
        prefix = session.prefix
        prefix.keep_server(screen)
        write_picture(prefix.unix_path(r"C:\Velmora.bmp"), width, height, "sample")
        bench = RestBench(session, screen)
        runs = {}
        for _ in range(rounds):
            for name, begin, end in REST_STATES:
                runs.setdefault(name, []).append(bench.state(begin, end))
        bench.close()
        return runs


def print_rest_table(runs, rounds):
    width, height = REST_SCREEN
    print(f"Resting, {width} x {height}, {REST_SECONDS} s in each state, {rounds} round{'s' * (rounds != 1)} "
          "(medians; processor time in seconds per second, 1.00 is one whole core):")
    print()
    print("| state | renderer | X server | wineserver | frames per second | renderer / while drawing "
          "| its end to the next frame, ms (each round) |")
    print("|---|---|---|---|---|---|---|")
    drawing = statistics.median(r["renderer"] for r in runs["drawing"])
    for name, rounds in runs.items():
        m = {k: statistics.median(r[k] for r in rounds if r.get(k) is not None)
             for k in ("renderer", "X server", "wineserver", "fps") if any(r.get(k) is not None for r in rounds)}
        resume = ", ".join(f"{r['resume ms']:.0f}" for r in rounds if "resume ms" in r)
        print(f"| {name} | {m['renderer']:.3f} | {m.get('X server', 0):.3f} | {m.get('wineserver', 0):.3f} "
              f"| {m['fps']:.0f} | {m['renderer'] / drawing:.3f} | {resume} |")


ARCHITECTURE_SCREEN = (1920, 1080)
ARCHITECTURES = {"win64": "64-bit", "win32": "32-bit"}


def measure_architectures(work, pristine, rounds):
    """{label: {unpaced/paced/floor: the best of the rounds}}: the programs of
    each architecture on a screen of their own, in turns; only the 64-bit ones
    where no 32-bit Wine can run."""
    missing = wine32_missing()
    if missing:
        print(f"Architectures: the 32-bit programs are not measured: {missing}", file=sys.stderr)
    width, height = ARCHITECTURE_SCREEN
    benches, opened = {}, []
    try:
        for arch, label in ARCHITECTURES.items():
            if arch == "win32" and missing:
                continue
            folder = work / f"architecture-{arch}"
            folder.mkdir()
            screen = XScreen(width, height)
            opened.append(screen)
            # Each architecture's prefix is made by its own Wine.
            own = pristine if arch == pristine.arch else WinePrefix.create(folder / "pristine", screen, arch)
            session = WineSession(screen, own.copy_to(folder / "prefix"), folder)
            opened.append(session)
            benches[label] = Bench(session, screen, count_seconds=PACING_COUNT_SECONDS)
            benches[label].start()
        runs = {label: {"unpaced": [], "paced": [], "floor": []} for label in benches}
        for _ in range(rounds):
            for label, bench in benches.items():
                runs[label]["unpaced"].append(bench.renderer_unpaced())
                runs[label]["paced"].append(bench.renderer())
                runs[label]["floor"].append(bench.floor())
        return {label: {name: best(r) for name, r in programs.items()} for label, programs in runs.items()}
    finally:
        for opened_thing in reversed(opened):
            opened_thing.close()


def print_architecture_table(measured, rounds):
    width, height = ARCHITECTURE_SCREEN
    print(f"Architectures: the renderer alone on {size_label(width, height)}, frames counted for "
          f"{PACING_COUNT_SECONDS} s after the first, best of {rounds} round{'s' * (rounds != 1)} "
          "(processor time in seconds per second, 1.00 is one whole core):")
    print()
    print("| programs | start to first frame, ms | the floor's, ms | start to the picture's first frame, ms "
          "| frames per second, unpaced | paced | paced: renderer's processor time | peak memory, MB |")
    print("|---|---|---|---|---|---|---|---|")
    for label, r in measured.items():
        unpaced, paced, floor = r["unpaced"], r["paced"], r["floor"]
        print(f"| {label} | {ms(unpaced['first frame'])} | {ms(floor['first frame'])} "
              f"| {ms(unpaced['first frame with the picture'])} | {unpaced['fps']:.0f} | {paced['fps']:.1f} "
              f"| {paced['processor']:.2f} | {mb(max(unpaced['memory'], paced['memory']))} |")


def ms(value):
    return "" if value is None else f"{value:.0f}"


def mb(value):
    return "" if value is None else f"{value / 2**20:.1f}"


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


def size_label(width, height):
    return f"{width} x {height}"


def print_tables(measured):
    """The single screens: {(width, height): (window, results)}."""
    measured = {size_label(*size): m for size, m in measured.items()}
    print_programs(measured, [("floor (clear and swap)", "floor"), ("renderer", "renderer")])
    print()
    print_whole_runs(measured)
    print()
    print("| screen | renderer / floor first frame (goal <= 1.3; 1.2 at 1920 x 1080) "
          "| renderer's first frame with the picture / floor's first frame "
          "| whole run / renderer alone | host's own code, ms (goal < 100) |")
    print("|---|---|---|---|---|")
    for label, (_window, r) in measured.items():
        renderer, floor, whole = r["renderer"], r["floor"], r["whole run"]
        print(f"| {label} | {renderer['first frame'] / floor['first frame']:.2f} "
              f"| {renderer['first frame with the picture'] / floor['first frame']:.2f} "
              f"| {whole['first frame'] / renderer['first frame']:.2f} | {ms(whole[OWN_SHARE])} |")
    print()
    print("Peak memory (the highest of the rounds):")
    print()
    print_memory(measured)


def print_desk_tables(measured):
    """The desk: {"two monitors": (window, results), "one monitor": ...}."""
    width, height = DESK_MONITOR
    two, one = measured["two monitors"][1], measured["one monitor"][1]
    labels = {"two monitors": f"two monitors, 2 x {width} x {height}",
              "one monitor": f"one monitor, {width} x {height}"}
    measured = {labels[name]: m for name, m in measured.items()}
    what = "desk (Xorg dummy)"
    print_programs(measured, [("floor (clear and swap, each monitor)", "floor"), ("renderer", "renderer")], what)
    print()
    print_whole_runs(measured, what)
    print()
    print("| renderer: two / one monitor frames per second (goal >= 0.5) | the same, every monitor with the "
          "primary's layers | renderer: two / one monitor first frame (goal <= 1.3) | renderer / floor first "
          "frame: two monitors | renderer / floor first frame: one monitor | floor: two / one monitor frames "
          "per second |")
    print("|---|---|---|---|---|---|")
    print(f"| {two['renderer']['fps'] / one['renderer']['fps']:.2f} "
          f"| {two['renderer same layers']['fps'] / one['renderer']['fps']:.2f} "
          f"| {two['renderer']['first frame'] / one['renderer']['first frame']:.2f} "
          f"| {two['renderer']['first frame'] / two['floor']['first frame']:.2f} "
          f"| {one['renderer']['first frame'] / one['floor']['first frame']:.2f} "
          f"| {two['floor']['fps'] / one['floor']['fps']:.2f} |")
    print()
    print("Peak memory (the highest of the rounds):")
    print()
    print_memory(measured, what)


def main():
    parser = argparse.ArgumentParser(description="Measures the renderer under Wine; prints Markdown tables.")
    parser.add_argument("--sizes", action="store_true", help="the single screens of every size")
    parser.add_argument("--desk", action="store_true", help="two monitors beside one")
    parser.add_argument("--rest", action="store_true", help="the renderer at rest")
    parser.add_argument("--pacing", action="store_true",
                        help=f"the renderer paced and unpaced, with the histogram in {HISTOGRAM.relative_to(ROOT)}")
    parser.add_argument("--architectures", action="store_true",
                        help="the 32-bit renderer beside the 64-bit one, where a 32-bit Wine runs")
    parser.add_argument("--rounds", type=int, default=ROUNDS, help=f"rounds of each measurement ({ROUNDS})")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    if not (args.sizes or args.desk or args.rest or args.pacing or args.architectures):
        args.sizes = args.desk = args.rest = args.pacing = args.architectures = True
    work = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
    try:
        setup_screen = XScreen(640, 480)
        try:
            pristine = WinePrefix.create(work / "pristine", setup_screen)
        finally:
            setup_screen.close()
        if args.sizes:
            measured = {}
            for width, height in SCREENS:
                measured[(width, height)] = measure_screen(work, pristine, width, height, args.rounds)
            print_tables(measured)
            print()
        if args.desk:
            print_desk_tables(measure_desk(work, pristine, args.rounds))
            print()
        if args.rest:
            print_rest_table(measure_rest(work, pristine, args.rounds), args.rounds)
            print()
        if args.pacing:
            measured = measure_pacing(work, pristine, args.rounds)
            print_pacing_table(measured, args.rounds)
            draw_histogram(measured, HISTOGRAM)
            print()
            print_blank_table(measure_blanks(work, pristine, args.rounds), args.rounds)
            print()
        if args.architectures:
            print_architecture_table(measure_architectures(work, pristine, args.rounds), args.rounds)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
