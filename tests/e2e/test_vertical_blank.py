"""The renderer's pace where the display's vertical blank holds the swaps back,
as on a real monitor. Xvfb has none: the renderer's benchmark build simulates
one (its swaps then wait for the next blank of a display of the given rate)
and counts the blanks that showed no new frame, a hitch in the turning picture.
Where the blank holds the swaps, it leads the frames, read from the swaps
themselves; the refresh is read exactly, also where the system reports only
its whole number. Where the system refuses the high-resolution timer, the
plain one is made fine for the run and the pace stays the display's."""

import shutil

import pytest

from test_screens import own  # noqa: F401 (a fixture: a screen of the test's own)
from wine_driver import XScreen, parse_report

# Small, so that a frame takes a small part of a refresh to draw also on a
# busy machine: what is measured is the pace, not the rasteriser's speed.
SCREEN = (640, 480)
LOG = r"C:\Velmora\bench.log"
COUNT_SECONDS = 40
# A grid of whole hertz laid over the blanks repeats one about once a second;
# kept to the blanks, a busy machine still misses one now and then.
MOST_REPEATED = COUNT_SECONDS // 10


def bench_saver_run(own, env):
    """A saver run of the shipped host with the renderer's benchmark build in its
    place, which counts its frames for a while after the picture's first and then
    closes its window; its report."""
    wine = own.session(XScreen(*SCREEN))
    wine.start_helper("pattern")
    wine.screen.wait_window("vtest pattern")
    install = wine.install("Velmora.scr")
    shutil.copy2(wine.bin / "VelmoraBench.exe", install / "Velmora.dll")
    host = wine.start(install / "Velmora.scr", "/s",
                      env={"VELMORA_BENCH_LOG": LOG, "VELMORA_BENCH_SECONDS": str(COUNT_SECONDS), **env})
    assert host.wait(COUNT_SECONDS + 60) == 0
    return parse_report(wine.prefix.unix_path(LOG).read_text())


@pytest.mark.parametrize("blank_hz, reported_hz, followed_hz", [
    ("59.94", "59", 59.94),  # a laptop's or television's panel, its fraction dropped
    ("60", "60", 60.0),
])
def test_where_the_blank_holds_the_swaps_it_leads_and_no_frame_shows_twice(own, blank_hz, reported_hz,  # noqa: F811
                                                                            followed_hz):
    r = bench_saver_run(own, {"VELMORA_BENCH_VBLANK_HZ": blank_hz, "VELMORA_BENCH_REPORTED_HZ": reported_hz})
    assert r["refresh_hz"][0] == pytest.approx(followed_hz, abs=0.01)
    assert r["blank_leads"][0] == 1, "the timer leads where the blank holds the swaps"
    assert r["blanks"][0] >= COUNT_SECONDS * followed_hz * 0.9, r["blanks"]
    assert r["repeated"][0] <= MOST_REPEATED, f"{r['repeated'][0]:.0f} of {r['blanks'][0]:.0f} blanks repeated"


def test_a_coarse_timer_is_made_fine_for_the_run_and_the_pace_holds(own):  # noqa: F811
    r = bench_saver_run(own, {"VELMORA_BENCH_COARSE_TIMER": "1"})
    assert r["finer_clock"][0] == 1
    assert r["blank_leads"][0] == 0, "swaps that come back at once cannot lead"
    # Xvfb's 60 Hz, as the timer paces it; a busy machine may draw a little fewer.
    assert 45 <= r["fps"][0] <= 65, r["fps"]
