"""The saver run under Wine: what the renderer is given to read, and when the
host takes the run for ended."""

import os

import pytest

from names import PRODUCT, RENDERER, SNAPSHOT, SNAPSHOT_FILE
from wine_driver import (SIMULATED, Simulator, centre_row_transitions, end_run, lit_frame, save_settings, saver_run,
                         sound_file, take_keyboard, wait_until, write_picture)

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
    (local / PRODUCT / SNAPSHOT_FILE).mkdir(parents=True)

    host = saver_run(wine)
    # Plain layers: one unbroken lit stretch along the middle row, no stripes.
    assert all(centre_row_transitions(lit_frame(wine.screen)) <= 2 for _ in range(3))
    assert usual.stat().st_size == 54 + 1280 * 1024 * 3, "the other user's file is left as it was"
    end_run(wine, host)


def test_another_users_part_file_is_left_alone_and_the_picture_goes_to_the_users_folder(wine):
    # A half-written file of another account beside the usual place, one this user may write to.
    usual = wine.prefix.unix_path(SNAPSHOT)
    part = usual.with_name("Velmora.bmp.new")
    part.write_bytes(b"another user's")
    os.chown(part, NOBODY, NOBODY)
    part.chmod(0o666)

    host = saver_run(wine)
    assert not usual.exists(), "no picture of ours goes out under another user's rights"
    assert part.read_bytes() == b"another user's"
    assert list(wine.prefix.drive_c.glob("users/*/AppData/Local/Velmora/Velmora.bmp")), "the user's own place is used"
    end_run(wine, host)


def test_with_nowhere_to_write_no_older_picture_of_ours_is_shown(wine):
    # An earlier run's striped picture, ours but read-only, so that it cannot be removed or replaced...
    usual = wine.prefix.unix_path(SNAPSHOT)
    write_picture(usual, 1280, 1024, "stripes")
    usual.chmod(0o444)
    # ...and nothing can be written beside it or in the user's own folder.
    usual.with_name("Velmora.bmp.new").mkdir()
    [local] = wine.prefix.drive_c.glob("users/*/AppData/Local")
    (local / PRODUCT / "Velmora.bmp.new").mkdir(parents=True)

    host = saver_run(wine)
    # Plain layers: one unbroken lit stretch along the middle row, no stripes.
    assert all(centre_row_transitions(lit_frame(wine.screen)) <= 2 for _ in range(3))
    end_run(wine, host)
    assert usual.stat().st_size == 54 + 1280 * 1024 * 3, "what could not be removed is left as it was"


def test_a_window_of_another_program_under_the_renderers_title_does_not_keep_the_run_going(wine):
    sim = Simulator(wine)
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    host = saver_run(wine, env=SIMULATED)
    [ours] = wine.screen.find_windows(RENDERER)
    other = wine.start_helper("window", RENDERER)
    wait_until(lambda: len(wine.screen.find_windows(RENDERER)) == 2, 15, what="the other window")
    sim.wait_for("play MP3Play")

    # Escape in our renderer's window, not in the other one.
    wine.screen.activate(ours)
    wine.screen.xdotool("keydown", "Escape")
    try:
        wait_until(lambda: ours not in wine.screen.find_windows(RENDERER), 15, what="our renderer to go")
    finally:
        wine.screen.xdotool("keyup", "Escape")
    assert host.wait(15) == 0, "the run ends with our renderer"
    assert sim.actions()[-2:] == ["stop MP3Play", "close MP3Play"], "and so does its music"
    assert wine.screen.find_windows(RENDERER), "the other program's window is left alone"
    other.kill()


def test_escape_ends_the_run_after_another_window_took_the_keyboard(wine):
    # A program opens and activates a window during the run: Escape, which
    # now goes to that window, still ends the saver.
    host = saver_run(wine)
    take_keyboard(wine)
    wine.screen.escape_window(RENDERER, activate=False)
    assert host.wait(15) == 0
    assert not wine.prefix.unix_path(SNAPSHOT).exists(), "the desktop's picture outlived the run"


@pytest.mark.parametrize("keyboard", ["the renderer's window", "another program's window"])
def test_escape_pressed_for_no_time_at_all_ends_the_run(wine, keyboard):
    # Down and up with the same message time, as remote-control and input
    # tools send a press, once the effect shows (a picture of a pattern).
    pattern = wine.start_helper("pattern")
    wine.screen.wait_window("vtest pattern")
    host = saver_run(wine)
    pattern.kill()
    lit_frame(wine.screen)
    if keyboard == "another program's window":
        take_keyboard(wine)
    else:
        renderer = wine.screen.wait_window(RENDERER)
        wine.screen.activate(renderer)
        wait_until(lambda: wine.screen.active_window() == renderer, 10, what="the renderer to have the keyboard")
    wine.screen.xdotool("key", "--delay", "0", "Escape")
    assert host.wait(10) == 0, "the press ended the run"
