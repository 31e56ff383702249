"""Renderer start-up and frame rate under Wine's software OpenGL (a benchmark, not a test).

For each snapshot size: the time from the renderer's start to its first drawn
frame, against the time merely to read the same file, and frames per second
over five seconds. Prints a Markdown table.
"""

import re
import shutil
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/e2e"))

from wine_driver import WIN_BIN, WinePrefix, WineSession, XScreen, write_picture  # noqa: E402

SIZES = [(1024, 768), (1920, 1080), (3840, 2160)]


def measure(session, width, height):
    snapshot = session.prefix.unix_path(r"C:\Velmora.bmp")
    write_picture(snapshot, width, height, "sample")
    program = session.start(WIN_BIN / "VelmoraBench.exe")
    program.wait(120)
    out = program.stderr()
    values = dict(re.findall(r"^(\w+) ([\d.]+)", out, re.M))
    return snapshot.stat().st_size, values


def main():
    work = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
    screen = XScreen()
    prefix = WinePrefix.create(work / "prefix", screen)
    session = WineSession(screen, prefix, work)
    try:
        print("| snapshot | file MB | read only, ms | start to first frame, ms | frames per second |")
        print("|---|---|---|---|---|")
        for width, height in SIZES:
            size, v = measure(session, width, height)
            print(f"| {width} x {height} | {size / 1e6:.1f} | {v.get('plain_read_ms', '?')} "
                  f"| {v.get('first_frame_ms', '?')} | {v.get('fps', '?')} |")
    finally:
        session.close()
        screen.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
