"""A saver run kept going for a long time, then many short ones (a benchmark, not a test).

    bench/soak.sh [MINUTES [RUNS]]     (default 30 minutes and 100 runs)

First half of the time: a saver run with a music CD held on a repeat track;
second half: one with an MP3 that ends every 10 seconds and is started again
(both on the simulated devices). Every 10 seconds it samples both processes
(working set, private bytes, handles, GDI and USER objects) and the
renderer's frames per second, then prints a table with each figure's growth
from the first minute to the last and a verdict: no figure may climb beyond
noise. Then it runs the saver RUNS times back to back (start, first frame,
Escape) and counts the runs that ended cleanly, the processes of ours left
behind, the snapshots that were not whole while their run went and those
left after it. Exits 1 when anything fails.

The renderer here is its benchmark build (VelmoraBench.exe in Velmora.dll's
place): the same program with a frame counter. Under Wine, GetProcessHandleCount
and GetGuiResources report 0 for other processes, and private bytes come from
the process's anonymous resident memory instead; on Windows all five are real.
"""

import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/e2e"))

from contract import BENCH_FPS_LOG, PROBLEMS  # noqa: E402
from names import BENCH_RENDERER_FILE, HOST_FILE, RENDERER, RENDERER_FILE, SETTINGS_FILE, SNAPSHOT  # noqa: E402
from wine_driver import (SCREEN_H, SCREEN_W, SIMULATED, Simulator, WinePrefix, WineSession, XScreen,  # noqa: E402
                         bmptool, save_settings, sound_file)

FIGURES = ["working set", "private bytes", "handles", "GDI objects", "USER objects"]
SAMPLE_EVERY = 10


def unix_private_bytes(session, name):
    """Anonymous resident memory of the Wine process running NAME in the
    session's own prefix (Wine's GetProcessMemoryInfo leaves PrivateUsage at 0
    for other processes); 0 when there is none. Another run's program of the
    same name on the machine is not ours to measure."""
    pid = session.linux_pid(name)
    if not pid:
        return 0
    try:
        status = Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return 0  # it ended meanwhile
    rss = next((line for line in status.splitlines() if line.startswith("RssAnon:")), None)
    return int(rss.split()[1]) * 1024 if rss else 0


def sample(session):
    """{process name: [figures]} of the running programs of ours."""
    rc, lines = session.helper_output("stats", timeout=30)
    found = {}
    for line in lines:
        name, _pid, *values = line.split()
        figures = [int(v) for v in values]
        if figures[1] == 0:
            figures[1] = unix_private_bytes(session, name)
        found[name] = figures
    return found


def allowed_growth(figure, first):
    # Memory moves with the allocator and Wine's caches; a leak climbs past this.
    if figure in ("working set", "private bytes"):
        return max(2 * 2**20, first * 0.03)
    return 2


def soak_phase(session, screen, seconds, title, music):
    install = session.install(HOST_FILE)
    shutil.copy2(session.bin / BENCH_RENDERER_FILE, install / RENDERER_FILE)
    fps_log = install / "fps.txt"
    fps_log.unlink(missing_ok=True)
    sim = Simulator(session, "cd tracks 5")
    music(session)
    env = {**SIMULATED, BENCH_FPS_LOG: r"C:\Velmora\fps.txt"}
    host = session.start(install / HOST_FILE, "/s", env=env)
    screen.wait_window(RENDERER, timeout=60)
    samples = []
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        time.sleep(SAMPLE_EVERY)
        if title.startswith("MP3"):
            sim.say("mp3 end")  # the file ends; the host starts it again
        samples.append((time.monotonic() - start, sample(session)))
    screen.escape_window(RENDERER)
    code = host.wait(30)
    fps = [float(line.split()[1]) for line in fps_log.read_text().splitlines()] if fps_log.exists() else []
    return samples, fps, code, sim.actions()


def report(title, seconds, samples, fps):
    # The first and the last minute (six samples), or a third of a shorter run.
    k = max(1, min(60 // SAMPLE_EVERY, len(samples) // 3))
    first = [s for _, s in samples[:k]]
    last = [s for _, s in samples[-k:]]
    ok = True
    print(f"\n{title}: {len(samples)} samples over {seconds / 60:.0f} min\n")
    print("| process | figure | first minute | last minute | growth | verdict |")
    print("|---|---|---|---|---|---|")
    for process in (HOST_FILE, RENDERER_FILE):
        for i, figure in enumerate(FIGURES):
            a = statistics.mean(s[process][i] for s in first if process in s)
            b = statistics.mean(s[process][i] for s in last if process in s)
            good = b - a <= allowed_growth(figure, a)
            ok &= good
            unit = (lambda v: f"{v / 2**20:.1f} MB") if i < 2 else (lambda v: f"{v:.0f}")
            print(f"| {process} | {figure} | {unit(a)} | {unit(b)} | {unit(b - a)} | {'ok' if good else 'GROWS'} |")
    if fps:
        print(f"| Velmora.dll | frames per second | {fps[0]:.0f} | {fps[-1]:.0f} | "
              f"{fps[-1] - fps[0]:+.0f} | min {min(fps):.0f}, max {max(fps):.0f} |")
    return ok


def back_to_back(session, screen, runs):
    session.builds.pop(HOST_FILE, None)  # the shipped host again, not the music's test build
    install = session.install(HOST_FILE, RENDERER_FILE)
    for name in ("winmm.dll", "sim-control.txt", "sim-log.txt", SETTINGS_FILE):
        (install / name).unlink(missing_ok=True)
    snapshot = session.prefix.unix_path(SNAPSHOT)
    whole = SCREEN_W * 3 * SCREEN_H + 54  # 1280 x 3 bytes is already a multiple of 4
    clean = complete = outlived = 0
    started = time.monotonic()
    for _ in range(runs):
        host = session.start(install / HOST_FILE, "/s")
        try:
            screen.wait_window(RENDERER, timeout=60)
            size = bmptool("info", snapshot).stdout.split()
            complete += size == [str(SCREEN_W), str(SCREEN_H)] and snapshot.stat().st_size == whole
            screen.escape_window(RENDERER)
            clean += host.wait(30) == 0
        except AssertionError as failure:
            # What its programs did and which windows showed, for whoever looks into it.
            print(f"run failed: {failure}\n{session.describe()}")
            host.kill()
        outlived += snapshot.exists()
    time.sleep(2)
    left = sample(session)
    print(f"\n{runs} saver runs back to back in {time.monotonic() - started:.0f} s: "
          f"{clean} ended cleanly, {len(left)} processes of ours left behind, "
          f"{complete} whole snapshots during their runs, {outlived} left after them")
    return clean == runs and not left and complete == runs and not outlived


def main():
    if PROBLEMS:  # a name the soak reads that the programs do not write
        sys.exit("\n".join(f"soak.py: {problem}" for problem in PROBLEMS))
    minutes = float(sys.argv[1]) if len(sys.argv) > 1 else 30
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    work = Path(tempfile.mkdtemp(prefix="velmora-soak-"))
    screen = XScreen()
    session = None
    try:
        prefix = WinePrefix.create(work / "prefix", screen)
        session = WineSession(screen, prefix, work)
        half = minutes * 60 / 2
        phases = [
            ("Music CD held on track 3", lambda s: save_settings(s, 1, 3)),
            ("MP3 ending every 10 s", lambda s: save_settings(s, 2, 0, sound_file(s, "song.mp3"))),
        ]
        ok = True
        for title, music in phases:
            samples, fps, code, actions = soak_phase(session, screen, half, title, music)
            ok &= report(title, half, samples, fps)
            ok &= code == 0
            print(f"\nthe host ended with {code}; the music's last commands: {actions[-2:]}")
        ok &= back_to_back(session, screen, runs)
        print(f"\nverdict: {'no growth, no leftovers' if ok else 'FAILED'}")
        return 0 if ok else 1
    finally:
        if session:
            session.close()
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
