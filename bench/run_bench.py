"""The renderer side by side with the floor and a peer, and a whole saver run
(a benchmark, not a test). Prints Markdown tables.

On one Xvfb screen per size (1920 x 1080, then 1280 x 1024), best of three:

- floor: VelmoraFloor.exe, a bare Wine OpenGL program of ours that only clears
  and swaps, with the renderer's pixel format in a window of the renderer's
  own size (read from the renderer's run, so it follows the renderer);
- renderer: VelmoraBench.exe, the renderer with timing hooks, on a snapshot of
  the screen's size: where its time to the first frame goes, and its frames;
- peer: flipscreen3d of Debian's xscreensaver-gl, a native OpenGL screen hack
  that also shows a grab of the screen, in a window of the same size with no
  frame delay, its frames counted around its buffer swaps by libswapcount.so;
- whole saver run: the benchmark builds of the host and the renderer in place
  of Velmora.scr and Velmora.dll, started with /s: from the host's start to
  the renderer's first frame, and the host's share (from its start to the
  renderer's), with the steps of the host's own code (from its WinMain).

Then resting, on one screen of 1920 x 1080: the renderer's benchmark build,
kept running, is told in turns what the system would tell it (the session
locked, its window minimised, the display off, each ended again), and the
processor time the renderer, the X server and the wineserver take per second
is read from /proc while it draws and while it rests, with its frames per
second; after each rest, the time from the message that ends it to the next
frame shown. `run_bench.py --rest` measures only this.

A program's start is the creation of its process as the system records it
(GetProcessTimes; for the peer, its loading), so loading its DLLs counts.
Every program reports wall-clock times, which the driver compares across
processes. The runs go round by round (renderer, floor, peer, whole run), so
that a busy moment of the machine falls on all of them alike. Best of three:
the times of the run with the earliest first frame, the highest frame rate.
"""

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

from wine_driver import (NATIVE_BIN, WIN_BIN, WinePrefix, WineSession, XScreen,  # noqa: E402
                         wait_until, write_picture)

SCREENS = [(1920, 1080), (1280, 1024)]
ROUNDS = 3
PEER = Path("/usr/libexec/xscreensaver/flipscreen3d")
SWAP_COUNTER = NATIVE_BIN / "libswapcount.so"
LOG_WIN = r"C:\Velmora\bench.log"
TIMEOUT = 120
HOST_SHARE = "host's share"
OWN_SHARE = "host's own code"


def parse(text):
    """{name: [numbers]} from the "name value..." lines the programs write."""
    found = {}
    for line in text.replace("\r", "").splitlines():
        name, *values = line.split()
        try:
            found[name] = [float(v) for v in values]
        except ValueError:
            continue
    return found


def single(report, name):
    return report[name][0] if name in report else None


class Bench:
    def __init__(self, session, screen, width, height):
        self.session, self.screen = session, screen
        self.width, self.height = width, height
        self.install = session.install("VelmoraBench.exe", "VelmoraFloor.exe")
        # The saver run: both programs' benchmark builds under their shipped names.
        shutil.copy2(WIN_BIN / "VelmoraBenchHost.scr", self.install / "Velmora.scr")
        shutil.copy2(WIN_BIN / "VelmoraBench.exe", self.install / "Velmora.dll")
        self.log = self.install / "bench.log"
        self.window = None

    def run_wine(self, program, *args):
        """Runs a Windows program of ours to its end; its report."""
        self.log.unlink(missing_ok=True)
        process = self.session.start(self.install / program, *args, env={"VELMORA_BENCH_LOG": LOG_WIN})
        process.wait(TIMEOUT)
        return parse(self.log.read_text()) if self.log.exists() else {}

    def renderer(self):
        r = self.run_wine("VelmoraBench.exe")
        self.window = [int(v) for v in r["window"]]
        start = single(r, "process_start")
        return {
            "first frame": single(r, "first_frame") - start,
            "before WinMain": single(r, "main") - start,
            "window, context": single(r, "load_begin") - single(r, "main"),
            "snapshot read": single(r, "read_done") - single(r, "load_begin"),
            "texture": single(r, "texture_done") - single(r, "read_done"),
            "first draw": single(r, "first_frame") - single(r, "texture_done"),
            "fps": single(r, "fps"),
            "pixel format": single(r, "pixel_format"),
        }

    def floor(self):
        r = self.run_wine("VelmoraFloor.exe", *map(str, self.window))
        assert [int(v) for v in r["window"]] == self.window, r["window"]
        start = single(r, "process_start")
        return {
            "first frame": single(r, "first_frame") - start,
            "before WinMain": single(r, "main") - start,
            "window, context": single(r, "first_frame") - single(r, "main"),
            "fps": single(r, "fps"),
            "pixel format": single(r, "pixel_format"),
        }

    def peer(self):
        log = self.session.workdir / "swap.log"
        log.unlink(missing_ok=True)
        width, height = self.window
        env = dict(self.screen.env, LD_PRELOAD=str(SWAP_COUNTER), VELMORA_SWAP_LOG=str(log))
        peer = subprocess.Popen([str(PEER), "-delay", "0", "-geometry", f"{width}x{height}+0+0"],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        try:
            wait_until(lambda: log.exists() and "fps" in log.read_text(), TIMEOUT, interval=0.2,
                       what="the peer's frame count")
            shown = self.screen.xdotool("search", "--onlyvisible", "--classname", "flipscreen3d").stdout.split()
            size = list(self.screen.geometry(int(shown[0]))[2:]) if shown else None
        finally:
            peer.terminate()
            peer.wait(10)
        assert size == self.window, f"the peer's window is {size}, not {self.window}"
        r = parse(log.read_text())
        return {"first frame": single(r, "first_frame") - single(r, "main"), "fps": single(r, "fps")}

    def whole_run(self):
        r = self.run_wine("Velmora.scr", "/s")
        host, main = single(r, "parent_start"), single(r, "host_main")
        return {
            "first frame": single(r, "first_frame") - host,
            HOST_SHARE: single(r, "process_start") - host,
            "host before WinMain": main - host,
            "host to capture": single(r, "host_captured") - main,
            "host writing": single(r, "host_written") - single(r, "host_captured"),
            "host starting renderer": single(r, "process_start") - single(r, "host_written"),
            OWN_SHARE: single(r, "process_start") - main,
        }


def best(runs):
    """The run with the earliest first frame, with the highest frame rate of all."""
    chosen = dict(min(runs, key=lambda r: r["first frame"]))
    rates = [r["fps"] for r in runs if r.get("fps") is not None]
    if rates:
        chosen["fps"] = max(rates)
    return chosen


def measure_screen(work, pristine, width, height):
    screen = XScreen(width, height)
    session = None
    try:
        prefix = pristine.copy_to(work / f"prefix-{width}x{height}")
        session = WineSession(screen, prefix, work)
        # A warm wineserver, as on a desktop where programs have run before, and
        # a picture on the screen for the host and the peer to photograph. The
        # picture's program also keeps Wine's desktop process going, as Windows'
        # own desktop always runs: without one, Wine ends it a moment after the
        # last program and the next program waits for it to start again.
        subprocess.run(["wineserver", "-p"], env=prefix.env(screen), timeout=30)
        session.start_helper("pattern")
        session.run(WIN_BIN / "VelmoraFloor.exe", "64", "64", timeout=TIMEOUT)
        write_picture(prefix.unix_path(r"C:\Velmora.bmp"), width, height, "sample")
        bench = Bench(session, screen, width, height)
        runs = {"floor": [], "renderer": [], "peer": [], "whole run": []}
        for _ in range(ROUNDS):
            runs["renderer"].append(bench.renderer())
            runs["floor"].append(bench.floor())
            runs["peer"].append(bench.peer())
            runs["whole run"].append(bench.whole_run())
        results = {name: best(r) for name, r in runs.items()}
        assert results["floor"]["pixel format"] == results["renderer"]["pixel format"]
        return bench.window, results
    finally:
        if session:
            session.close()
        screen.close()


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
RENDERER_TITLE = "Velmora_VC"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def processor_seconds(pid):
    """User and system time of a process and all its threads, in seconds."""
    fields = Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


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
        screen.wait_window(RENDERER_TITLE, timeout=TIMEOUT)
        wait_until(lambda: self.frames() > 100, TIMEOUT, interval=0.5, what="the renderer's frames")
        self.pids = {"renderer": self.renderer.pid, "X server": screen.server.pid,
                     "wineserver": wineserver_pid(session.prefix)}
        assert self.pids["wineserver"], "the prefix's wineserver"

    def frames(self):
        rc, lines = self.session.helper_output("frames")
        return int(lines[0]) if rc == 0 and lines else 0

    def tell(self, what):
        rc, lines = self.session.helper_output("tell", RENDERER_TITLE, what)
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
        self.session.helper("close", RENDERER_TITLE)
        self.renderer.wait(30)


def measure_rest(work, pristine):
    width, height = REST_SCREEN
    screen = XScreen(width, height)
    session = None
    try:
        prefix = pristine.copy_to(work / "prefix-rest")
        session = WineSession(screen, prefix, work)
        subprocess.run(["wineserver", "-p"], env=prefix.env(screen), timeout=30)
        write_picture(prefix.unix_path(r"C:\Velmora.bmp"), width, height, "sample")
        bench = RestBench(session, screen)
        runs = {}
        for _ in range(ROUNDS):
            for name, begin, end in REST_STATES:
                runs.setdefault(name, []).append(bench.state(begin, end))
        bench.close()
        return runs
    finally:
        if session:
            session.close()
        screen.close()


def print_rest_table(runs):
    width, height = REST_SCREEN
    print(f"Resting, {width} x {height}, {REST_SECONDS} s in each state, {ROUNDS} rounds "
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


def ms(value):
    return "" if value is None else f"{value:.0f}"


def print_tables(measured):
    print("| screen | program | window | start to first frame, ms | before WinMain | window, context "
          "| snapshot read | texture | first draw | frames per second |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for (width, height), (window, r) in measured.items():
        rows = [
            ("floor (clear and swap)", r["floor"]),
            ("renderer", r["renderer"]),
            ("peer: flipscreen3d", r["peer"]),
        ]
        for name, v in rows:
            fps = v.get("fps")
            print(f"| {width} x {height} | {name} | {window[0]} x {window[1]} | {ms(v['first frame'])} "
                  f"| {ms(v.get('before WinMain'))} | {ms(v.get('window, context'))} "
                  f"| {ms(v.get('snapshot read'))} | {ms(v.get('texture'))} | {ms(v.get('first draw'))} "
                  f"| {'' if fps is None else f'{fps:.0f}'} |")
    print()
    print("| screen | whole saver run: start to first frame, ms | host: before WinMain | host: WinMain to "
          "screen captured | writing the snapshot | starting the renderer | host's share (its start to the "
          "renderer's) | of which the host's own code |")
    print("|---|---|---|---|---|---|---|---|")
    for (width, height), (_window, r) in measured.items():
        w = r["whole run"]
        print(f"| {width} x {height} | {ms(w['first frame'])} | {ms(w['host before WinMain'])} "
              f"| {ms(w['host to capture'])} | {ms(w['host writing'])} | {ms(w['host starting renderer'])} "
              f"| {ms(w[HOST_SHARE])} | {ms(w[OWN_SHARE])} |")
    print()
    print("| screen | renderer / peer frames (goal >= 5) | renderer / floor first frame (goal <= 1.2) "
          "| whole run / renderer alone | host's own code, ms (goal < 100) |")
    print("|---|---|---|---|---|")
    for (width, height), (_window, r) in measured.items():
        renderer, floor, peer, whole = r["renderer"], r["floor"], r["peer"], r["whole run"]
        print(f"| {width} x {height} | {renderer['fps'] / peer['fps']:.1f} "
              f"| {renderer['first frame'] / floor['first frame']:.2f} "
              f"| {whole['first frame'] / renderer['first frame']:.2f} | {ms(whole[OWN_SHARE])} |")


def main():
    rest_only = sys.argv[1:] == ["--rest"]
    if len(sys.argv) > 1 and not rest_only:
        sys.exit("usage: run_bench.py [--rest]")
    if not PEER.exists() and not rest_only:
        sys.exit(f"{PEER} is missing: bash scripts/setup.sh installs xscreensaver-gl")
    work = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
    try:
        setup_screen = XScreen(640, 480)
        try:
            pristine = WinePrefix.create(work / "pristine", setup_screen)
        finally:
            setup_screen.close()
        if not rest_only:
            measured = {}
            for width, height in SCREENS:
                measured[(width, height)] = measure_screen(work, pristine, width, height)
            print_tables(measured)
            print()
        print_rest_table(measure_rest(work, pristine))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
