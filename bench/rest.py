"""Rest: on one screen of 1920 x 1080, the renderer's benchmark build, kept
running, is told in turns what the system would tell it (the session locked,
its window minimised, the display off, each ended again), and the processor
time the renderer, the X server and the wineserver take per second is read
from /proc while it draws and while it rests, with its frames per second; after
each rest, the time from the message that ends it to the next frame shown.
"""

import os
import statistics
import time
from pathlib import Path

from contract import BENCH_FPS_LOG, BENCH_LOG, FRAME_AFTER_REST
from harness import LOG_WIN, TIMEOUT, XScreen, session_on
from names import BENCH_RENDERER_FILE, RENDERER, SNAPSHOT
from wine_driver import processor_seconds, wait_until, write_picture

FLAG = "rest"
HELP = "the renderer at rest"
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
        self.install = session.install(BENCH_RENDERER_FILE)
        self.log = self.install / "bench.log"
        self.log.unlink(missing_ok=True)
        # With a frame-rate log it runs on, as the shipped renderer does.
        self.renderer = session.start(self.install / BENCH_RENDERER_FILE,
                                      env={BENCH_LOG: LOG_WIN, BENCH_FPS_LOG: r"C:\Velmora\fps.txt"})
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
        return [float(line.split()[1]) for line in text.splitlines() if line.startswith(FRAME_AFTER_REST + " ")]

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
        write_picture(prefix.unix_path(SNAPSHOT), width, height, "sample")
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


def run(work, pristine, rounds):
    print_rest_table(measure_rest(work, pristine, rounds), rounds)
    print()
