"""Pacing: on one Xvfb screen per size (1024 x 768, 1920 x 1080, 3840 x 2160)
and on the desk of two 1920 x 1080 monitors, the renderer paced (as it ships)
and unpaced, in turns, frames counted for 10 s: frames per second, the
intervals between frames from the first with the picture on (median, 95th and
99th percentile) and the processor time it takes per second (GetProcessTimes,
all its threads, llvmpipe's among them), each from the round with the median
frame rate; and docs/frame-intervals.png, the histogram of the intervals at
1920 x 1080 paced and unpaced.
"""

import subprocess
from pathlib import Path

from contract import BENCH_REPORTED_HZ, BENCH_VBLANK_HZ
from harness import (DESK_MONITOR, DESKS, ROOT, Bench, TwoMonitorScreen, XScreen, median_run, ms, session_on,
                     size_label)

FLAG = "pacing"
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
HELP = f"the renderer paced and unpaced, with the histogram in {HISTOGRAM.relative_to(ROOT)}"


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
    return {BENCH_VBLANK_HZ: hz, BENCH_REPORTED_HZ: reported} if hz else {}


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


def run(work, pristine, rounds):
    measured = measure_pacing(work, pristine, rounds)
    print_pacing_table(measured, rounds)
    draw_histogram(measured, HISTOGRAM)
    print()
    print_blank_table(measure_blanks(work, pristine, rounds), rounds)
    print()
