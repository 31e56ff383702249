"""Sizes: on one Xvfb screen per size (1024 x 768, 1280 x 1024, 1920 x 1080,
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

The renderer keeps to the display's refresh. The tables of the sizes and the
desk measure what it can draw, so it runs there as fast as frames come
(VELMORA_BENCH_UNPACED=1); the whole saver run and the rest run it as it ships.
"""

from harness import (OWN_SHARE, Bench, XScreen, best, ms, print_memory, print_programs, print_whole_runs,
                     session_on, size_label)

FLAG = "sizes"
HELP = "the single screens of every size"
SCREENS = [(1024, 768), (1280, 1024), (1920, 1080), (2560, 1440), (3840, 2160)]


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


def run(work, pristine, rounds):
    measured = {}
    for width, height in SCREENS:
        measured[(width, height)] = measure_screen(work, pristine, width, height, rounds)
    print_tables(measured)
    print()
