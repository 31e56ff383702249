"""The renderer keeps to the display's refresh: a saver run draws about one
frame per refresh (Xvfb's default, taken as 60 Hz), while the effect moves,
and Escape, which comes during a wait for the next frame, ends the run."""

import time

from test_rest import counted_saver_run, frames, wait_for_frames
from wine_driver import end_run, lit_frame

COUNT_SECONDS = 4
# Generous: a check of pacing, not of speed. Unpaced, this screen draws
# several times the refresh; paced, a busy machine may draw fewer.
MOST_PER_SECOND = 75
FEWEST_PER_SECOND = 15


def test_frames_keep_to_the_refresh_while_the_effect_moves(wine):
    wine.start_helper("pattern")  # a desktop of colours for the saver to photograph
    wine.screen.wait_window("vtest pattern")
    host = counted_saver_run(wine)
    wait_for_frames(wine, 10)

    start, began = frames(wine), time.monotonic()
    first = lit_frame(wine.screen)
    time.sleep(COUNT_SECONDS)
    rate = (frames(wine) - start) / (time.monotonic() - began)
    assert FEWEST_PER_SECOND <= rate <= MOST_PER_SECOND, f"{rate:.0f} frames a second"
    assert lit_frame(wine.screen).data != first.data, "the effect stood still"

    end_run(wine, host)
