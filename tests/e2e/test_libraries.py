"""Libraries come from the system folder only, under Wine: a DLL named like a
system library and left beside the programs, as a stray download may be, never
runs in them. Wine is told to prefer such a copy (a native override), so that
a program that looked in its own folder for a library would load it.

Two rules see to it, and each is shown on its own: the search order each
program sets first thing, which also holds for the libraries the system loads
by name for it (winmm's MCI drivers), and the flag of each late load of the
programs' own. The programs' test builds leave the search order as it is
when asked, so a run can show the flag alone.

And a library the renderer binds at its first call that cannot be loaded at
all ends nothing: the run goes on without it, and the trace names it."""

import shutil

import pytest

from names import CHOOSER, DIALOG, HOST_FILE, RENDERER, RENDERER_FILE, UNINSTALLER_FILE
from test_dialog import FILE_BUTTON, Dialog
from wine_driver import (RELAYED, dll_overrides, end_run, lit_frame, record_calls, relayed_calls, save_settings,
                         saver_run, sound_file, striped_frame, wait_until)

# The system libraries the programs load themselves, at their start or at
# their first use, beyond the core ones (kernel32, user32, gdi32, advapi32, msvcrt) that every
# program imports and that Windows always takes from its own folder.
PLANTED = ["winmm", "msimg32", "comdlg32", "shell32", "dbghelp", "opengl32", "glu32", "wtsapi32"]
# Those that winmm loads by name for the host as music plays, its MCI drivers:
# only the host's search order keeps them to the system folder.
MCI_DRIVERS = ["mciqtz32", "mcicda", "mciwave"]
# The search order and the late loads' flag in force, as shipped; or the
# programs' test builds with the usual search order, and the flag alone.
RULES = {
    "both rules": ({}, MCI_DRIVERS),
    "the late loads' flag alone": ({"VELMORA_USUAL_SEARCH": "1"}, []),
}
# Music that makes winmm load its drivers: an audio CD (no drive here), an MP3 file.
MUSIC = {"music CD": (1, None, "cdaudio"), "MP3": (2, "song.mp3", "MP3Play")}


def prefer(names, **more):
    return dict(dll_overrides(",".join(names) + "=n,b"), **more)


def plant(wine, names):
    """A copy of the planted DLL under each name, beside the installed programs;
    each leaves NAME.dll.loaded beside it if it is ever loaded."""
    for name in names:
        shutil.copy2(wine.bin / "planted" / "planted.dll", wine.install_dir / f"{name}.dll")


def install(wine, search):
    """The two programs; their test builds when the search order is left as it is."""
    if search:
        for name in (HOST_FILE, RENDERER_FILE):
            wine.builds[name] = wine.bin / "crash" / name
    wine.install(HOST_FILE, RENDERER_FILE)


def loaded(wine):
    return sorted(p.name.lower().removesuffix(".dll.loaded") for p in wine.install_dir.glob("*.loaded"))


@pytest.mark.parametrize("music", MUSIC.values(), ids=MUSIC.keys())
@pytest.mark.parametrize("rules", RULES.values(), ids=RULES.keys())
def test_a_saver_run_with_music_loads_no_library_planted_beside_it(wine, rules, music):
    search, system_loads = rules
    source, song, device = music
    save_settings(wine, source, 0, sound_file(wine, song) if song else "")
    install(wine, search)
    names = PLANTED + system_loads
    plant(wine, names)
    pattern = wine.start_helper("pattern", "stripes")  # a desktop that shows on the squares
    wine.screen.wait_window("vtest pattern")
    host = wine.start(wine.install_dir / HOST_FILE, "/s", env=prefer(names, **search))
    # A planted library runs as soon as it is loaded, the renderer's ones before its window.
    wait_until(lambda: loaded(wine) or wine.screen.find_windows(RENDERER), 30,
               what="the renderer's window")
    assert not loaded(wine), "loaded from the programs' folder"
    pattern.kill()
    # Drawn with the system's OpenGL: the desktop's stripes on the squares.
    striped_frame(wine.screen)
    # The music's library and its driver were used: Wine's own cannot play here and says so.
    wine.prefix.wait_trace(device)
    end_run(wine, host)
    assert not loaded(wine), "loaded from the programs' folder"


@pytest.mark.parametrize("rules", RULES.values(), ids=RULES.keys())
def test_the_settings_dialog_and_its_file_chooser_load_no_library_planted_beside_them(wine, rules):
    search, _ = rules
    install(wine, search)
    plant(wine, PLANTED)
    dialog = Dialog(wine, env=prefer(PLANTED, **search))  # its buttons drawn with their gradient
    assert not loaded(wine), "loaded from the program's folder"
    dialog.choose(2)  # a sound file, which "..." picks
    dialog.press(FILE_BUTTON[0] + 20, FILE_BUTTON[1] + 10)
    wait_until(lambda: loaded(wine) or wine.screen.find_windows(CHOOSER), 30, what="the file chooser")
    assert not loaded(wine), "loaded from the program's folder"
    wine.screen.activate(wine.screen.wait_window(CHOOSER))
    wine.screen.xdotool("key", "Escape")
    wine.screen.wait_no_window(CHOOSER)
    assert wine.helper("close", DIALOG) == 0
    assert dialog.host.wait(15) == 0
    assert not loaded(wine), "loaded from the program's folder"


def test_the_uninstall_launcher_loads_no_library_planted_beside_it(wine):
    wine.install("Uninstall.exe")
    # In the uninstaller's place, the test helper knows no "/S" and ends with
    # 2, which the launcher writes to its log: the shell's library finds the
    # log's folder, and with it this Wine's user32 loads imm32 by name (which
    # Windows counts among its known DLLs).
    shutil.copy2(wine.bin / "vtest.exe", wine.install_dir / UNINSTALLER_FILE)
    names = PLANTED + ["imm32"]
    plant(wine, names)
    assert wine.run(wine.install_dir / "Uninstall.exe", "/S", env=prefer(names)) == 2
    wine.prefix.wait_trace("the uninstaller's exit code")
    assert not loaded(wine), "loaded from the program's folder"


# The libraries the renderer binds at its first call: without OpenGL or GLU it
# covers the screen in black, without the shell's it takes no command line
# (one monitor needs none) and finds no folder for its log, without the
# session's it hears of no lock.
LATE_BOUND = {"opengl32": "black", "glu32": "black", "shell32": "drawn", "wtsapi32": "drawn"}


def unloadable_for_the_renderer(wine, dll):
    """The library cannot be loaded in the renderer alone: Wine's own programs
    and the host need the shell's."""
    wine.prefix.run_quiet(wine.screen, "reg", "add", r"HKCU\Software\Wine\AppDefaults\Velmora.dll\DllOverrides",
                          "/v", dll, "/t", "REG_SZ", "/d", "", "/f")


def black(shot):
    return shot.count_colour((0, 0, 0)) == shot.width * shot.height


def squares_on_black(shot):
    """The effect's squares, lit, with its black around them: the screen's corners are black."""
    corners = [(0, 0), (shot.width - 1, 0), (0, shot.height - 1), (shot.width - 1, shot.height - 1)]
    return all(shot.pixel(x, y) == (0, 0, 0) for x, y in corners)


@pytest.mark.win32
@pytest.mark.parametrize("dll", LATE_BOUND)
def test_a_saver_run_goes_on_without_a_library_the_renderer_binds_late(wine, dll):
    unloadable_for_the_renderer(wine, dll)
    wine.start_helper("pattern")  # a desktop of bright colours, which must not show
    wine.screen.wait_window("vtest pattern")
    # This Wine passes a program's wide debugger lines on in its exception
    # channel; its record of the calls tells whether an OpenGL context was made.
    record_calls(wine, "opengl32.wglCreateContext")
    host = saver_run(wine, env={"WINEDEBUG": RELAYED + ",+seh"})
    assert wine.screen.geometry(wine.screen.wait_window(RENDERER)) == (0, 0, wine.screen.width,
                                                                       wine.screen.height)
    if LATE_BOUND[dll] == "black":
        wait_until(lambda: black(wine.screen.screenshot()), 15, interval=0.5, what="the screen to turn black")
        assert black(wine.screen.screenshot()), "the black cover did not stay"
    else:
        # The squares grow on black, where the desktop was: a frame whose
        # squares are clear of the corners shows it (a large one reaches them).
        def on_black():
            shot = lit_frame(wine.screen)
            corners = [(0, 0), (shot.width - 1, 0), (0, shot.height - 1), (shot.width - 1, shot.height - 1)]
            return all(shot.pixel(x, y) == (0, 0, 0) for x, y in corners)
        wait_until(on_black, 30, interval=0.5, what="a frame of the squares on black at the screen's corners")
    said = f"load {dll}.dll: 126"
    if dll == "shell32":
        # Without it the renderer finds no folder for its log: the debugger hears the line.
        wait_until(lambda: said in host.stderr(), 15, what=f"a debugger line with {said!r}")
    else:
        assert said in wine.prefix.wait_trace(f"{dll}.dll")
        # Not drawn: nothing was tried with the OpenGL there is.
        assert LATE_BOUND[dll] == "drawn" or not any("pixel format" in line for line in wine.prefix.trace())
    end_run(wine, host)
    # The black of a screen without OpenGL, not OpenGL's first frames, which are black too.
    contexts = [call for _, _, call in relayed_calls(host) if call.startswith("Call opengl32.wglCreateContext(")]
    assert len(contexts) == (1 if LATE_BOUND[dll] == "drawn" else 0), \
        f"{len(contexts)} OpenGL contexts made without {dll}.dll"
    assert not list((wine.prefix.velmora_folder() / "crashes").glob("*.dmp")), "a crash report"
