"""Faults from outside during a saver run, under Wine: programs killed, renderers
that fail the host, a locked snapshot, a desktop for a preview box, settings
files that are not what they should be."""

import shutil

import pytest

from contract import PROGRAM_HELD
from names import HOST_FILE, PREVIEW, RENDERER, RENDERER_FILE, SETTINGS_FILE, SNAPSHOT
from wine_driver import SIMULATED, Simulator, bmptool, end_run, save_settings, saver_run, sound_file, wait_until


def mp3_simulated(wine):
    sim = Simulator(wine)
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    return sim


def ours_running(wine):
    rc, lines = wine.helper_output("stats")
    return [line.split()[0] for line in lines]


def test_a_renderer_killed_mid_run_stops_the_music_and_ends_the_host(wine):
    sim = mp3_simulated(wine)
    host = saver_run(wine, env=SIMULATED)
    sim.wait_for("play MP3Play")
    assert wine.helper("kill", RENDERER_FILE) == 0
    assert host.wait(15) == 0
    assert sim.actions()[-2:] == ["stop MP3Play", "close MP3Play"]


@pytest.mark.parametrize("how", ["quit", "hang"], ids=["ends at once", "never opens its window"])
def test_a_renderer_that_fails_leaves_the_host_to_end_within_the_grace(wine, how):
    sim = mp3_simulated(wine)
    wine.install(HOST_FILE)
    shutil.copy2(wine.bin / "vtest.exe", wine.install_dir / RENDERER_FILE)  # a stand-in renderer
    host = wine.start(wine.install_dir / HOST_FILE, "/s", env=dict(SIMULATED, VTEST_AS_RENDERER=how))
    assert host.wait(30) == 0
    assert sim.actions()[-2:] == ["stop MP3Play", "close MP3Play"]
    assert not wine.prefix.unix_path(SNAPSHOT).exists(), "the desktop picture goes with the run"


def test_a_host_killed_mid_run_leaves_the_renderer_to_escape_and_the_next_run_works(wine):
    host = saver_run(wine)
    assert wine.helper("kill", HOST_FILE) == 0
    wait_until(lambda: HOST_FILE not in ours_running(wine), 10, what="the host to go")
    assert wine.screen.find_windows(RENDERER), "the renderer goes on"
    wine.screen.escape_window(RENDERER)
    wait_until(lambda: not ours_running(wine), 10, what="the renderer to end")

    # The killed host could not remove its snapshot: the next run replaces it, then removes its own.
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    assert snapshot.exists()
    snapshot.write_bytes(b"old contents")
    host = saver_run(wine)
    assert bmptool("info", snapshot).stdout.split() == ["1280", "1024"]
    end_run(wine, host)
    assert not snapshot.exists()


def test_a_host_ended_while_it_holds_the_renderer_at_its_start_takes_the_renderer_along(wine):
    # The host's test build is ended, as from outside, after starting the
    # renderer held and before letting it run.
    wine.builds[HOST_FILE] = wine.bin / "crash" / HOST_FILE
    wine.install(HOST_FILE, RENDERER_FILE)
    host = wine.start(wine.install_dir / HOST_FILE, "/s",
                      env={"VELMORA_CRASH": "killed", "VELMORA_CRASH_AT": PROGRAM_HELD})
    assert host.wait(15) == 9, "ended at the hold"
    wait_until(lambda: not ours_running(wine), 10, what="the held renderer to go with its host")


def test_a_locked_snapshot_file_sends_the_picture_to_the_users_folder(wine):
    locker = wine.start_helper("lock", SNAPSHOT, talk=True)
    assert locker.line() == "locked"
    host = saver_run(wine)
    [snapshot] = wine.prefix.drive_c.glob("users/*/AppData/Local/Velmora/Velmora.bmp")
    assert bmptool("info", snapshot).stdout.split() == ["1280", "1024"]
    assert wine.prefix.unix_path(SNAPSHOT).stat().st_size == 0, "the locked file is not touched"
    assert not list(wine.prefix.drive_c.rglob("Velmora.bmp.new")), "nothing half-written is left"
    end_run(wine, host)


def test_a_preview_with_the_desktop_for_its_box_ends_at_once(wine):
    rc, [desktop] = wine.helper_output("desktop")
    wine.install(HOST_FILE, RENDERER_FILE)
    host = wine.start(wine.install_dir / HOST_FILE, "/p", desktop)
    assert host.wait(15) == 0
    assert not wine.screen.find_windows(PREVIEW)


NOISE = bytes((i * 7919 + 13) % 256 for i in range(1 << 20))
SETTINGS_FILES = {
    "a folder": None,
    "empty": b"",
    "1 MB of noise": NOISE,
    "a key repeated": "[Section]\r\nBGM区分= 1\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 3\r\n".encode("cp932"),
    "UTF-8 with a byte-order mark": "\ufeff[Section]\r\nBGM区分= 1\r\nBGMﾘﾋﾟｰﾄ= 3\r\n".encode("utf-8"),
}


@pytest.mark.parametrize("content", SETTINGS_FILES.values(), ids=SETTINGS_FILES.keys())
def test_a_strange_settings_file_never_stops_a_saver_run(wine, content):
    sim = Simulator(wine, "cd tracks 5")
    ini = wine.install_dir / SETTINGS_FILE
    if content is None:
        ini.mkdir()
    else:
        ini.write_bytes(content)
    host = saver_run(wine, env=SIMULATED)
    assert host.running()
    end_run(wine, host)
    # Whatever it made of the file, the music it started was stopped again.
    if "play cdaudio" in " ".join(sim.actions()):
        assert sim.actions()[-2:] == ["stop cdaudio", "close cdaudio"]
