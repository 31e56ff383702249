"""The renderer rests while nobody can see it: a saver run told what the system
would tell it (the session locked or disconnected, the display off, the window
minimised) shows no frame until that ends, takes next to no processor time,
and its animation stands still, then draws again; the run goes on meanwhile
and ends as always."""

import re
import shutil
import time
from collections import namedtuple

import pytest

from contract import BENCH_FPS_LOG
from names import BENCH_RENDERER_FILE, HOST_FILE, RENDERER, RENDERER_FILE
from wine_driver import end_run, processor_seconds, saver_run, take_keyboard, wait_until

FPS_LOG = r"C:\Velmora\fps.txt"

# What begins a rest, and what ends it.
RESTS = [
    ("lock", "unlock"),
    ("minimise", "restore"),
    ("console-disconnect", "console-connect"),
    ("remote-disconnect", "remote-connect"),
    ("display-off", "display-on"),
    ("session-display-off", "session-display-on"),
]


def counted_saver_run(wine, env=None):
    """A saver run of the shipped host with the renderer's benchmark build in its
    place: the same program, which also counts its frames for vtest to read. With
    a frame-rate log named it runs on, as the shipped one does. The host hands
    its environment (`env` added) on to the renderer."""
    install = wine.install(HOST_FILE)
    shutil.copy2(wine.bin / BENCH_RENDERER_FILE, install / RENDERER_FILE)
    host = wine.start(install / HOST_FILE, "/s", env={BENCH_FPS_LOG: FPS_LOG, **(env or {})})
    wine.screen.wait_window(RENDERER, timeout=30)
    return host


# Over a while of a run: frames a second, and the renderer's processor time
# a second (1.0 is one whole core), of the whole process and of its own thread.
Measured = namedtuple("Measured", "frames_per_second processor own_thread")


def measured(wine, seconds):
    """The renderer's frames and processor time over `seconds`. Its own thread
    runs the loop, waits between frames and hands them to OpenGL; llvmpipe's
    threads raster them."""
    pid = wait_until(lambda: wine.linux_pid(RENDERER_FILE), 10, what="the renderer's process")

    def now():
        return frames(wine), processor_seconds(pid), processor_seconds(pid, pid), time.monotonic()
    before = now()
    time.sleep(seconds)
    after = now()
    elapsed = after[3] - before[3]
    return Measured(*((a - b) / elapsed for a, b in zip(after[:3], before[:3])))


def frames(wine):
    """The frames shown so far; None before the first."""
    rc, lines = wine.helper_output("frames")
    return int(lines[0]) if rc == 0 else None


def animation_seconds(wine):
    """The animation's time at the last frame shown."""
    rc, lines = wine.helper_output("frames")
    assert rc == 0, lines
    return float(lines[1])


def wait_for_frames(wine, more_than):
    def count():
        n = frames(wine)
        return n if n is not None and n > more_than else None
    return wait_until(count, 20, interval=0.3, what=f"frames beyond {more_than}")


def settled_count(wine):
    """The frame count once the message has been read: a frame under way when
    it came may still be shown, and a busy machine may take a moment."""
    seen = [frames(wine)]

    def settled():
        time.sleep(0.5)
        seen.append(frames(wine))
        return seen[-1] == seen[-2]
    wait_until(settled, 15, what="the frame count to stand still")
    return seen[-1]


def tell(wine, what):
    """Returns when it was sent, in seconds."""
    rc, lines = wine.helper_output("tell", RENDERER, what)
    assert rc == 0 and lines[0].startswith("sent "), (rc, lines)
    return float(lines[0].split()[1]) / 1000


@pytest.mark.alone
@pytest.mark.parametrize("rest, wake", RESTS, ids=[r for r, _ in RESTS])
def test_no_frame_is_drawn_while_nobody_can_see_it(wine, rest, wake):
    host = counted_saver_run(wine)
    drawn = wait_for_frames(wine, 10)
    drawing = measured(wine, 2)

    began = tell(wine, rest)
    resting = settled_count(wine)
    animated = animation_seconds(wine)
    rested = measured(wine, 2)
    assert frames(wine) == resting, "frames were drawn while nobody could see them"
    assert resting > drawn
    # It waits for messages alone: a rest costs next to nothing beside drawing.
    assert rested.processor < drawing.processor / 20, \
        f"{rested.processor:.3f} of a core resting, {drawing.processor:.3f} drawing"
    # The window and its title stay: the host's watch (every 500 ms) keeps the run going.
    assert host.running()

    ended = tell(wine, wake)
    wait_for_frames(wine, resting)
    # It goes on where it stood: only the moments around the rest count.
    grew = animation_seconds(wine) - animated
    assert grew < ended - began, f"the animation went on during the rest: {grew:.2f} s in {ended - began:.2f} s"
    end_run(wine, host)


def test_a_remote_session_watched_while_the_console_display_is_off_goes_on_drawing(wine):
    # In a Remote Desktop session the console's display is usually off while
    # the remote user watches: the session's own display, once told, counts.
    host = counted_saver_run(wine)
    wait_for_frames(wine, 10)
    tell(wine, "session-display-on")
    tell(wine, "display-off")
    wait_for_frames(wine, frames(wine) + 30)
    end_run(wine, host)


@pytest.mark.parametrize("rest, keys_to", [("lock", "its window"), ("display-off", "its window"),
                                           ("lock", "a window that took the keyboard")])
def test_escape_while_resting_ends_the_run(wine, rest, keys_to):
    host = counted_saver_run(wine)
    wait_for_frames(wine, 10)
    tell(wine, rest)
    settled_count(wine)
    other = keys_to != "its window" and take_keyboard(wine)
    # No frame is drawn while it rests: the key itself must end it, wherever the keyboard is.
    wine.screen.escape_window(RENDERER, activate=not other)
    assert host.wait(15) == 0, "the host sees the renderer gone and ends"


def test_close_while_resting_ends_the_run(wine):
    host = counted_saver_run(wine)
    wait_for_frames(wine, 10)
    tell(wine, "lock")
    settled_count(wine)
    assert wine.helper("close", RENDERER) == 0
    assert host.wait(15) == 0, "the host sees the renderer gone and ends"


# The displays whose power state the renderer asks to be told of; Wine tells
# neither, and its stub of the call says what was asked for.
SESSION_DISPLAY = "{2b84c20e-ad23-4ddf-93db-05ffbd7efca5}"  # GUID_SESSION_DISPLAY_STATUS
CONSOLE_DISPLAY = "{6fe69556-704a-47a0-8f24-c28d936fda47}"  # GUID_CONSOLE_DISPLAY_STATE


def test_the_renderer_asks_to_be_told_of_its_sessions_display_and_the_consoles(wine):
    # The shipped programs: the renderer registers before its window shows.
    host = saver_run(wine, env={"WINEDEBUG": "-all,fixme+win"})
    asked = re.findall(r"RegisterPowerSettingNotification.*?(\{[0-9a-f-]+\})", host.stderr())
    assert sorted(asked) == sorted([SESSION_DISPLAY, CONSOLE_DISPLAY]), \
        f"registered for {asked}: the session's display is {SESSION_DISPLAY}, the console's {CONSOLE_DISPLAY}"
    end_run(wine, host)
