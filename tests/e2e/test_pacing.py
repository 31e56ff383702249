"""The renderer keeps to the display's refresh: a saver run draws about one
frame per refresh (Xvfb's default, taken as 60 Hz), while the effect moves,
and Escape, which comes during a wait for the next frame, ends the run.
Between frames it waits, at next to no cost: the same build unpaced, in the
same test, draws several times as many frames for about the same processor
time each, and paced its own thread takes well under a millisecond a frame."""

import pytest

from contract import BENCH_UNPACED
from test_rest import counted_saver_run, measured, wait_for_frames
from wine_driver import XScreen, end_run, lit_frame

pytestmark = pytest.mark.alone

# Small enough that the same build unpaced draws far more than the refresh,
# also on a busy machine, so that a renderer never paced cannot pass.
SCREEN = (640, 480)
COUNT_SECONDS = 4
UNPACED = {BENCH_UNPACED: "1"}
# Xvfb's refresh is taken as 60 Hz: about 60 frames a second, a busy machine
# drawing a few fewer; a pace of every second refresh (30) is no pace of the
# display's.
MOST_PER_SECOND = 75
FEWEST_PER_SECOND = 45
# Unpaced, at least this many times the most allowed paced: else the count could not tell.
UNPACED_OVER_MOST = 2
# The renderer's own thread (the loop, its waits, handing frames to OpenGL),
# its processor time a frame paced against unpaced: about 1.3 to 1.9 measured,
# idle and with every core busy; a wait that spins gives 20 and more. The
# whole process would not tell: llvmpipe's threads, which raster the frames,
# take most of it, and unpaced draw many more frames.
MOST_OWN_COST_PER_FRAME = 4
# The same thread's processor time a frame paced, in milliseconds: 0.49 to
# 0.54 measured here, idle and with most cores busy; a wait that spins only
# its last millisecond took 1.5 to 1.6.
MOST_OWN_MS_PER_FRAME = 1.0


def test_frames_keep_to_the_refresh_while_the_effect_moves(own):
    screen = XScreen(*SCREEN)
    wine = own.session(screen)
    wine.start_helper("pattern")  # a desktop of colours for the saver to photograph
    screen.wait_window("vtest pattern")

    host = counted_saver_run(wine)
    wait_for_frames(wine, 10)
    first = lit_frame(screen)
    paced = measured(wine, COUNT_SECONDS)
    assert lit_frame(screen).data != first.data, "the effect stood still"
    end_run(wine, host)

    host = counted_saver_run(wine, UNPACED)
    wait_for_frames(wine, 10)
    unpaced = measured(wine, COUNT_SECONDS)
    end_run(wine, host)

    said = f"paced {paced}, unpaced {unpaced}"
    assert FEWEST_PER_SECOND <= paced.frames_per_second <= MOST_PER_SECOND, said
    assert unpaced.frames_per_second >= UNPACED_OVER_MOST * MOST_PER_SECOND, \
        f"too few frames unpaced to tell pacing from none: {said}"
    per_frame = ((paced.own_thread / paced.frames_per_second)
                 / (unpaced.own_thread / unpaced.frames_per_second))
    assert per_frame <= MOST_OWN_COST_PER_FRAME, \
        f"the renderer's thread took {per_frame:.1f} times its unpaced time a frame: {said}"
    own_ms = 1000 * paced.own_thread / paced.frames_per_second
    assert own_ms <= MOST_OWN_MS_PER_FRAME, f"the renderer's thread took {own_ms:.2f} ms a frame paced: {said}"
