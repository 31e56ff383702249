"""The saver run under Wine: what the renderer is given to read, and when the
host takes the run for ended."""

import os

from wine_driver import centre_row_transitions, end_run, lit_frame, saver_run, write_picture

SNAPSHOT = r"C:\Velmora.bmp"
NOBODY = 65534


def test_with_nowhere_to_write_another_users_snapshot_is_never_shown(wine):
    # Another user's striped picture stands in the usual place...
    usual = wine.prefix.unix_path(SNAPSHOT)
    write_picture(usual, 1280, 1024, "stripes")
    os.chown(usual, NOBODY, NOBODY)  # Wine gives a file of another Unix account another owner
    rc, [sd] = wine.helper_output("sd", SNAPSHOT)
    assert not sd.startswith("O:S-1-5-21-"), sd  # not owned by a user account of this machine
    # ...and a folder where the user's own snapshot would go.
    [local] = wine.prefix.drive_c.glob("users/*/AppData/Local")
    (local / "Velmora" / "Velmora.bmp").mkdir(parents=True)

    host = saver_run(wine)
    # Plain layers: one unbroken lit stretch along the middle row, no stripes.
    assert all(centre_row_transitions(lit_frame(wine.screen)) <= 2 for _ in range(3))
    assert usual.stat().st_size == 54 + 1280 * 1024 * 3, "the other user's file is left as it was"
    end_run(wine, host)
