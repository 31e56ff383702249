"""The renderer's pace where the display's vertical blank holds the swaps back,
as on a real monitor. Xvfb has none: the renderer's benchmark build simulates
one (its swaps then wait for the next blank of a display of the given rate)
and counts the blanks that showed no new frame, a hitch in the turning picture.
Where the blank holds the swaps, it leads the frames, read from the swaps
themselves; the refresh is read exactly, also where the system reports only
its whole number. Where the system refuses the high-resolution timer, the
plain one is made fine for the run and the pace stays the display's."""

import shutil
import time

import pytest

from contract import BENCH_COARSE_TIMER, BENCH_COMPOSITION_RATE, BENCH_LOG, BENCH_PATH_RATE, BENCH_REPORTED_HZ, BENCH_SECONDS, BENCH_VBLANK_HZ, BLANKS, BLANK_LEADS, FINER_CLOCK, FPS, REFRESH_HZ, REPEATED
from names import BENCH_RENDERER_FILE, HOST_FILE, RENDERER, RENDERER_FILE
from test_rest import tell
from test_screens import two_monitors
from wine_driver import (RELAYED, XScreen, end_run, parse_report, process_that_made, record_calls, relayed_calls,
                         wait_until)

# Small, so that a frame takes a small part of a refresh to draw also on a
# busy machine: what is measured is the pace, not the rasteriser's speed.
SCREEN = (640, 480)
LOG = r"C:\Velmora\bench.log"
COUNT_SECONDS = 40
# A grid of whole hertz laid over the blanks repeats one about once a second;
# kept to the blanks, a busy machine still misses one now and then.
MOST_REPEATED = COUNT_SECONDS // 10


def bench_saver_run(own, env, seconds=COUNT_SECONDS, calls=()):
    """A saver run of the shipped host with the renderer's benchmark build in its
    place, which counts its frames for `seconds` after the picture's first and
    then closes its window; its report, and the host (with `calls` named, its
    error output holds Wine's record of the programs' calls of them)."""
    wine = own.session(XScreen(*SCREEN))
    wine.start_helper("pattern")
    wine.screen.wait_window("vtest pattern")
    install = wine.install(HOST_FILE)
    shutil.copy2(wine.bin / BENCH_RENDERER_FILE, install / RENDERER_FILE)
    if calls:
        record_calls(wine, *calls)
        env = dict(env, WINEDEBUG=RELAYED)
    host = wine.start(install / HOST_FILE, "/s",
                      env={BENCH_LOG: LOG, BENCH_SECONDS: str(seconds), **env})
    assert host.wait(seconds + 60) == 0
    return parse_report(wine.prefix.unix_path(LOG).read_text()), host


@pytest.mark.alone
@pytest.mark.parametrize("blank_hz, reported_hz, followed_hz", [
    ("59.94", "59", 59.94),  # a laptop's or television's panel, its fraction dropped
    ("60", "60", 60.0),
])
def test_where_the_blank_holds_the_swaps_it_leads_and_no_frame_shows_twice(own, blank_hz, reported_hz,
                                                                            followed_hz):
    r, _ = bench_saver_run(own, {BENCH_VBLANK_HZ: blank_hz, BENCH_REPORTED_HZ: reported_hz})
    assert r[REFRESH_HZ][0] == pytest.approx(followed_hz, abs=0.01)
    assert r[BLANK_LEADS][0] == 1, "the timer leads where the blank holds the swaps"
    assert r[BLANKS][0] >= COUNT_SECONDS * followed_hz * 0.9, r[BLANKS]
    assert r[REPEATED][0] <= MOST_REPEATED, f"{r[REPEATED][0]:.0f} of {r[BLANKS][0]:.0f} blanks repeated"


@pytest.mark.alone
def test_a_coarse_timer_is_made_fine_for_the_run_and_the_pace_holds(own):
    r, _ = bench_saver_run(own, {BENCH_COARSE_TIMER: "1"})
    assert r[FINER_CLOCK][0] == 1
    assert r[BLANK_LEADS][0] == 0, "swaps that come back at once cannot lead"
    # Xvfb's 60 Hz, as the timer paces it; a busy machine may draw a little fewer.
    assert 45 <= r[FPS][0] <= 65, r[FPS]


@pytest.mark.parametrize("timer, env, taken", [
    ("the high-resolution timer", {}, 0),
    ("a coarse timer", {BENCH_COARSE_TIMER: "1"}, 1),
])
def test_the_system_timer_is_made_finer_only_where_the_high_resolution_one_is_refused(own, timer, env, taken):
    # Wine ignores both the timer's flag and the system timer's period: which
    # the renderer asks for is read from Wine's record of its calls.
    _, host = bench_saver_run(own, env, seconds=3,
                              calls=("winmm.timeBeginPeriod", "winmm.timeEndPeriod", "user32.CreateWindowExW"))
    calls = relayed_calls(host)
    renderer = process_that_made(calls, RENDERER)
    asked = [call.split("(")[0].split(".")[1] for pid, _, call in calls
             if pid == renderer and call.startswith(("Call winmm.timeBeginPeriod(", "Call winmm.timeEndPeriod("))]
    assert asked == ["timeBeginPeriod", "timeEndPeriod"] * taken, f"with {timer} the renderer called {asked}"


def test_the_display_paths_exact_refresh_comes_before_the_compositors(own):
    # Wine's sources both say 60: the benchmark build gives the path the
    # panel's real ratio, and the compositor its whole number.
    r, _ = bench_saver_run(own, {BENCH_PATH_RATE: "60000/1001", BENCH_COMPOSITION_RATE: "60/1"},
                           seconds=3)
    assert r[REFRESH_HZ][0] == pytest.approx(59.94, abs=0.001), "the refresh followed is not the display path's"


def readings(wine):
    """How often the beat has been chosen from the swaps so far."""
    log = wine.prefix.unix_path(LOG)
    return sum(1 for line in log.read_text().splitlines() if line.startswith(BLANK_LEADS + " ")) if log.exists() else 0


def rest_and_wake(wine, screen):
    tell(wine, "lock")
    time.sleep(1)
    tell(wine, "unlock")


def monitor_switched_on(wine, screen):
    screen.switch_on("DUMMY2", (800, 600), "--below")


@pytest.mark.parametrize("change", [rest_and_wake, monitor_switched_on], ids=["a rest and a wake", "a monitor switched on"])
def test_the_beat_is_read_again_after_a_rest_and_after_the_monitors_change(own, change):
    screen, wine, _, _ = two_monitors(own, "--right-of", (640, 480), (640, 480))
    install = wine.install(HOST_FILE)
    shutil.copy2(wine.bin / BENCH_RENDERER_FILE, install / RENDERER_FILE)
    host = wine.start(install / HOST_FILE, "/s",
                      env={BENCH_LOG: LOG, BENCH_SECONDS: "600",
                           BENCH_VBLANK_HZ: "60", BENCH_REPORTED_HZ: "60"})
    screen.wait_window(RENDERER, timeout=30)
    wait_until(lambda: readings(wine) == 1, 20, interval=0.3, what="the beat's first reading")
    change(wine, screen)
    wait_until(lambda: readings(wine) > 1, 10, interval=0.3, what="the beat read again")
    end_run(wine, host)
