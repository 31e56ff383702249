"""Libraries come from the system folder only, under Wine: a DLL named like a
system library and left beside the programs, as a stray download may be, never
runs in them. Wine is told to prefer such a copy (a native override), so that
a program that looked in its own folder for a library would load it."""

import shutil

from test_dialog import CHOOSER, FILE_BUTTON, TITLE, Dialog
from wine_driver import (WIN_BIN, centre_row_transitions, dll_overrides, end_run, lit_frame, save_settings,
                         sound_file, wait_until)

RENDERER = "Velmora_VC"
# The system libraries the programs use, at their start or at their first use,
# beyond the core ones (kernel32, user32, gdi32, advapi32, msvcrt) that every
# program imports and that Windows always takes from its own folder.
PLANTED = ["winmm", "msimg32", "comdlg32", "shell32", "dbghelp", "opengl32", "glu32", "wtsapi32"]
PREFER_PLANTED = dll_overrides(",".join(PLANTED) + "=n,b")


def plant(wine):
    """A copy of the planted DLL under each name, beside the installed programs;
    each leaves NAME.dll.loaded beside it if it is ever loaded."""
    wine.install("Velmora.scr", "Velmora.dll")
    for name in PLANTED:
        shutil.copy2(WIN_BIN / "planted" / "planted.dll", wine.install_dir / f"{name}.dll")


def loaded(wine):
    return sorted(p.name.lower().removesuffix(".dll.loaded") for p in wine.install_dir.glob("*.loaded"))


def test_a_saver_run_with_music_loads_no_library_planted_beside_it(wine):
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    plant(wine)
    pattern = wine.start_helper("pattern", "stripes")  # a desktop that shows on the squares
    wine.screen.wait_window("vtest pattern")
    host = wine.start(wine.install_dir / "Velmora.scr", "/s", env=PREFER_PLANTED)
    # A planted library runs as soon as it is loaded, the renderer's ones before its window.
    wait_until(lambda: loaded(wine) or wine.screen.find_windows(RENDERER), 30,
               what="the renderer's window")
    assert not loaded(wine), "loaded from the programs' folder"
    pattern.kill()
    # Drawn with the system's OpenGL: the desktop's stripes on the squares.
    assert max(centre_row_transitions(lit_frame(wine.screen)) for _ in range(3)) > 10
    # The music's library was used: Wine's own cannot open the file and says so.
    wine.prefix.wait_trace("MP3Play")
    end_run(wine, host)
    assert not loaded(wine), "loaded from the programs' folder"


def test_the_settings_dialog_and_its_file_chooser_load_no_library_planted_beside_them(wine):
    plant(wine)
    dialog = Dialog(wine, env=PREFER_PLANTED)  # its buttons drawn with their gradient
    assert not loaded(wine), "loaded from the program's folder"
    dialog.choose(2)  # a sound file, which "..." picks
    dialog.press(FILE_BUTTON[0] + 20, FILE_BUTTON[1] + 10)
    wait_until(lambda: loaded(wine) or wine.screen.find_windows(CHOOSER), 30, what="the file chooser")
    assert not loaded(wine), "loaded from the program's folder"
    wine.screen.activate(wine.screen.wait_window(CHOOSER))
    wine.screen.xdotool("key", "Escape")
    wine.screen.wait_no_window(CHOOSER)
    assert wine.helper("close", TITLE) == 0
    assert dialog.host.wait(15) == 0
    assert not loaded(wine), "loaded from the program's folder"
