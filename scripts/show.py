"""Shows a whole saver run of Velmora under Wine (started as Windows starts it,
with /s): on $DISPLAY when there is one, else on a headless Xvfb screen,
saving screenshots under out/ and saying where."""

import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/e2e"))

from names import HOST_FILE, RENDERER, RENDERER_FILE  # noqa: E402
from wine_driver import WinePrefix, WineSession, XScreen, write_picture  # noqa: E402

OUT = ROOT / "out"
PREFIX = ROOT / "build/show-prefix"


def main():
    display = os.environ.get("DISPLAY")
    screen = XScreen(display=display) if display else XScreen()
    prefix = WinePrefix(PREFIX) if (PREFIX / "drive_c").is_dir() else WinePrefix.create(PREFIX, screen)
    OUT.mkdir(exist_ok=True)
    session = WineSession(screen, prefix, OUT)
    try:
        session.install(HOST_FILE, RENDERER_FILE)
        if not display:
            # Something on the desktop to photograph: a made-up desktop picture.
            sample = OUT / "sample-desktop.bmp"
            write_picture(sample, 1280, 1024, "sample")
            # display sets the root picture, then exits with 1 all the same.
            subprocess.run(["display", "-window", "root", str(sample)], env=screen.env, timeout=60)
        host = session.start(session.install_dir / HOST_FILE, "/s")
        screen.wait_window(RENDERER, timeout=30)
        if display:
            print("Velmora is running on your display: press Escape in its window to end it.")
            host.wait(timeout=24 * 3600)
            return
        for i in range(1, 4):
            time.sleep(1.5)
            path = OUT / f"effect-{i}.png"
            screen.screenshot(save_as=path)
            print(f"screenshot: {path}")
        screen.escape_window(RENDERER)
        print(f"Escape pressed; the saver ended with exit code {host.wait(15)}")
    finally:
        session.close()
        screen.close()


if __name__ == "__main__":
    main()
