"""Desk: two monitors of 1920 x 1080 side by side (the second right of the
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
"""

from harness import (DESK_MONITOR, DESKS, Bench, TwoMonitorScreen, WineSession, best, print_memory,
                     print_programs, print_whole_runs)

FLAG = "desk"
HELP = "two monitors beside one"
# Frames are counted over several cycles of the layers: every monitor's layers
# grow, fade and start again on their own times, so a short count compares
# whatever sizes they happen to have then.
DESK_COUNT_SECONDS = 20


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


def run(work, pristine, rounds):
    print_desk_tables(measure_desk(work, pristine, rounds))
    print()
