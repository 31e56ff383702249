"""Architectures: on one Xvfb screen of 1920 x 1080 each, the 64-bit programs
under the machine's Wine and the 32-bit ones under the 32-bit Wine
(scripts/wine32.sh), in turns: the renderer unpaced (its first frame, the
first with the picture, frames per second, peak memory) and paced (frames
per second, processor time), frames counted for 10 s, and the floor's first
frame, best of the rounds; skipped, saying why, where no 32-bit Wine runs.
"""

import sys

from harness import Bench, WinePrefix, WineSession, XScreen, best, mb, ms, size_label
from pacing import PACING_COUNT_SECONDS
from wine_driver import wine32_missing

FLAG = "architectures"
HELP = "the 32-bit renderer beside the 64-bit one, where a 32-bit Wine runs"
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


def run(work, pristine, rounds):
    print_architecture_table(measure_architectures(work, pristine, rounds), rounds)
