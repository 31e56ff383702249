"""The programs in a folder whose name the ANSI code page cannot carry (a
Cyrillic or Japanese user name on a Western Windows, code page 1252): the
settings file and the sound file reach the ANSI functions by their short names."""

import pytest

from names import HOST_FILE, RENDERER, RENDERER_FILE, SETTINGS_FILE
from test_dialog import Dialog, read_ini
from wine_driver import SIMULATED, Simulator, end_run

FOLDERS = {"Cyrillic": "C:\\Программы Ивана\\Velmora", "Japanese": "C:\\ユーザー\\Velmora"}


@pytest.mark.parametrize("name", FOLDERS)
def test_a_saver_run_plays_the_music_saved_in_such_a_folder(wine, name):
    folder = FOLDERS[name]
    installed = wine.install(HOST_FILE, RENDERER_FILE, folder=folder)
    (installed / "song.mp3").write_bytes(b"\0" * 64)
    sim = Simulator(wine, folder=installed)
    # Saved as the dialog saves, through the real profile functions.
    assert wine.helper("ini-save", folder, "2", "0", folder + "\\song.mp3") == 0
    assert (installed / SETTINGS_FILE).is_file()

    host = wine.start(installed / HOST_FILE, "/s", env=SIMULATED)
    wine.screen.wait_window(RENDERER, timeout=30)
    sim.wait_for("play MP3Play")
    opened = [c for c in sim.log() if c.startswith('open "')]
    assert len(opened) == 1 and opened[0].endswith('\\SONG.MP3" type MPEGVideo Alias MP3Play') \
        or opened[0].endswith('\\song.mp3" type MPEGVideo Alias MP3Play'), opened
    assert all(ord(c) < 128 for c in opened[0]), "the short form, which the code page carries"
    end_run(wine, host)


@pytest.mark.parametrize("name", FOLDERS)
def test_a_save_from_the_dialog_writes_the_settings_there(wine, name):
    folder = FOLDERS[name]
    dialog = Dialog(wine, folder=folder)
    dialog.choose(1)
    dialog.type_repeat("5")
    dialog.save()
    dialog.ends()
    assert read_ini(wine, wine.prefix.unix_path(folder + "\\")) == {"source": "1", "repeat": "5", "path": ""}
