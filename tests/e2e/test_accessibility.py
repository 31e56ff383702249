"""The settings dialog "<Velmora>" for people who do not use a mouse or do not
see the screen, under Wine.

A screen reader's stand-in (vreader.exe) reads the dialog's accessible
objects from another process, as Narrator and NVDA do through Active
Accessibility, presses them through their default action, as they and Voice
Access do, and hears the notices of what changes. Escape comes from the
keyboard. High contrast comes through the host's test build, which takes the
theme as on while a file is there (Wine never reports one), with the system's
colours set to a high-contrast scheme before the host starts.
"""

import re
import time

import pytest

from names import CHOOSER, DIALOG, HOST_FILE, RENDERER_FILE, SETTINGS_FILE
from test_button import OUTLINE_BLUE
from test_dialog import CANCEL, FILE_BUTTON, MARKS, PANEL, REPEAT_BOX, SET, Dialog, close, read_ini
from test_libraries import RULES, install, loaded, plant, prefer
from wine_driver import DriverError, save_docs_picture, save_settings, sound_file, wait_until

READER = "vreader.exe"  # the screen reader's stand-in, a test helper built beside the programs
VERSION = re.compile(r"^Velmora Ver\.\d+\.\d+\.\d+$")
HOME_PAGE = "https://velmora.example/"


def reader(wine, *args, timeout=30):
    """Runs the reader's stand-in to its end: its exit code and output lines."""
    program = wine.start(wine.bin / READER, *args, talk=True)
    lines = []
    try:
        while True:
            lines.append(program.line(timeout))
    except DriverError:
        pass  # its output closed as it ended
    return program.wait(timeout), lines


def press(wine, name, role=None):
    """The default action of the dialog's object of that name; its result."""
    rc, lines = reader(wine, "press", DIALOG, name, *([role] if role else []))
    assert rc == 0, f"no object named {name!r}: {lines}"
    return lines[-1]


def tree(wine):
    """The dialog's objects as (depth, role, name, states, default action, value)."""
    rc, lines = reader(wine, "tree", DIALOG)
    assert rc == 0, lines
    return [tuple(line.split("|")) for line in lines]


def pressed_ok(wine, name, role=None):
    assert press(wine, name, role) == "result 0x00000000"


# The system's own object stands for the repeat box (its role and its own
# members are Wine's); only the name and whether it is unavailable are ours.
REPEAT_BOX_NAME = "曲目をﾘﾋﾟｰﾄ"


def ours(objects):
    """The objects but the repeat box's members, and the repeat box as (name, unavailable)."""
    kept, repeat_box, inside = [], None, False
    for depth, role, name, states, action, value in objects:
        if inside and depth != "1":
            continue
        inside = False
        if depth == "1" and name == REPEAT_BOX_NAME and role != "static text":
            repeat_box, inside = (name, "unavailable" in states.split()), True
            continue
        kept.append((depth, role, name, states, action, value))
    return kept, repeat_box


def expected_tree(source, path):
    """Every control as the dialog tells it, in reading order."""
    def checked(s):
        return "checked" if source == s else ""
    file_button = "focused focusable" if source == 2 else "unavailable"  # the first that takes the focus
    return [
        ("0", "dialog", DIALOG, "", "", ""),
        ("1", "grouping", "BGM", "", "", ""),
        ("2", "radio button", "音楽CD", checked(1), "Check", ""),
        ("2", "radio button", "なし", checked(0), "Check", ""),
        ("2", "radio button", "MP3、WAV", checked(2), "Check", ""),
        ("1", "static text", REPEAT_BOX_NAME, "read-only", "", ""),
        ("1", "push button", "...", file_button, "Press", ""),
        ("1", "static text", path, "read-only", "", ""),
        ("1", "static text", "(the version line)", "read-only", "", ""),
        ("1", "link", HOME_PAGE, "linked", "Jump", HOME_PAGE),
        ("1", "push button", "設定", "focusable", "Press", ""),
        ("1", "push button", "ｷｬﾝｾﾙ", "focusable", "Press", ""),
    ]


@pytest.mark.parametrize("source", [1, 2], ids=["music CD", "sound file"])
def test_every_control_tells_a_reader_its_role_name_state_and_action(wine, source):
    path = sound_file(wine, "song.mp3")
    save_settings(wine, source, 7, path)
    dialog = Dialog(wine)
    objects, repeat_box = ours(tree(wine))
    version = [o for o in objects if VERSION.match(o[2])]
    assert len(version) == 1, objects
    objects = [o if o not in version else o[:2] + ("(the version line)",) + o[3:] for o in objects]
    assert objects == expected_tree(source, path)
    assert repeat_box == (REPEAT_BOX_NAME, source != 1), "the repeat box, named by its label"
    wine.helper("close", DIALOG)
    dialog.ends()


def checked_choice(wine):
    return [name for _, role, name, states, _, _ in tree(wine) if role == "radio button" and "checked" in states]


def test_a_readers_press_on_a_mark_chooses_it_as_the_mouse_does(wine):
    save_settings(wine, 0)
    dialog = Dialog(wine)
    for source, name in ((1, "音楽CD"), (2, "MP3、WAV"), (0, "なし")):
        pressed_ok(wine, name)
        wait_until(lambda: dialog.selected() == [source], 5, what=f"{name} marked")
        assert checked_choice(wine) == [name]
        assert dialog.file_button_disabled() == (source != 2), "the ... button follows the choice"
    wine.helper("close", DIALOG)
    dialog.ends()


@pytest.mark.parametrize("button,stored", [("設定", {"source": "1", "repeat": "5", "path": ""}),
                                           ("ｷｬﾝｾﾙ", None)], ids=["save", "cancel"])
def test_a_readers_press_on_save_or_cancel_does_what_a_click_does(wine, button, stored):
    save_settings(wine, 0, 5)
    before = (wine.install_dir / SETTINGS_FILE).read_bytes()
    dialog = Dialog(wine)
    pressed_ok(wine, "音楽CD")
    wait_until(lambda: dialog.selected() == [1], 5, what="the music CD marked")
    pressed_ok(wine, button, "push button")
    dialog.ends()
    if stored:
        assert read_ini(wine) == stored
    else:
        assert (wine.install_dir / SETTINGS_FILE).read_bytes() == before


def test_a_readers_press_opens_the_chooser_and_a_disabled_button_does_nothing(wine):
    save_settings(wine, 0)
    dialog = Dialog(wine)
    assert dialog.file_button_disabled()
    assert press(wine, "...") == "result 0x80004005", "refused while disabled"
    # A press comes to the dialog after any earlier one: once this one is seen, none opened the chooser.
    pressed_ok(wine, "MP3、WAV")
    wait_until(lambda: not dialog.file_button_disabled(), 5, what="the ... button enabled")
    assert not wine.screen.find_windows(CHOOSER)
    pressed_ok(wine, "...")
    chooser = wine.screen.wait_window(CHOOSER)  # the press has returned; the chooser is open
    wine.screen.activate(chooser)
    wine.screen.xdotool("key", "Escape")
    wine.screen.wait_no_window(CHOOSER)
    assert dialog.host.running(), "the dialog stays"
    wine.helper("close", DIALOG)
    dialog.ends()


def test_a_readers_press_on_the_link_opens_its_page(wine):
    wine.install("vtest.exe")
    command = r'"C:\Velmora\vtest.exe" record C:\link.txt "%1"'
    wine.prefix.run_quiet(wine.screen, "reg", "add", r"HKCR\https\shell\open\command", "/ve", "/d", command, "/f")
    dialog = Dialog(wine)
    pressed_ok(wine, HOME_PAGE, "link")
    link = wine.prefix.unix_path(r"C:\link.txt")
    wait_until(link.exists, 15, what="the web address handed over")
    assert wait_until(lambda: link.read_text().strip(), 5) == HOME_PAGE
    wine.helper("close", DIALOG)
    dialog.ends()


# What the dialog loads to answer a reader that Windows would look for beside
# it: oleacc. oleaut32 and ole32 are among Windows' known DLLs, always taken
# from its own folder; this Wine's imm32 loads ole32 by name in every program.
READER_LIBRARIES = ["oleacc"]


@pytest.mark.parametrize("rules", RULES.values(), ids=RULES.keys())
def test_a_readers_questions_load_no_library_planted_beside_the_host(wine, rules):
    search, _ = rules
    install(wine, search)
    plant(wine, READER_LIBRARIES)
    dialog = Dialog(wine, env=prefer(READER_LIBRARIES, **search))
    objects, _ = ours(tree(wine))
    assert not loaded(wine), "loaded from the program's folder"
    assert objects[0] == ("0", "dialog", DIALOG, "", "", ""), "answered: the libraries were in use"
    pressed_ok(wine, "ｷｬﾝｾﾙ")
    dialog.ends()
    assert not loaded(wine), "loaded from the program's folder"


class Listener:
    """The reader's stand-in, hearing the dialog's notices from another process."""

    def __init__(self, wine):
        self.program = wine.start(wine.bin / READER, "watch", DIALOG, talk=True)
        assert self.program.line() == "ready"
        self.heard = []

    def hears(self, *lines, timeout=10):
        deadline = time.monotonic() + timeout
        while not all(line in self.heard for line in lines):
            left = deadline - time.monotonic()
            try:
                self.heard.append(self.program.line(timeout=max(left, 0.1)))
            except DriverError:
                missing = [line for line in lines if line not in self.heard]
                raise DriverError(f"not heard {missing}; heard {self.heard}") from None


def test_a_reader_hears_the_focus_a_choice_a_button_turned_on_or_off_and_a_new_path(wine):
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    sound_file(wine, "other.mp3")
    dialog = Dialog(wine)  # "..." has the focus: the repeat box is off
    listener = Listener(wine)
    wine.screen.xdotool("key", "Tab")
    listener.hears("focus|push button|設定|focused focusable")
    wine.screen.xdotool("key", "Tab")
    listener.hears("focus|push button|ｷｬﾝｾﾙ|focused focusable")

    pressed_ok(wine, "音楽CD")
    listener.hears("state|radio button|音楽CD|checked", "state|radio button|MP3、WAV|",
                   "state|push button|...|unavailable")
    pressed_ok(wine, "MP3、WAV")
    listener.hears("state|radio button|MP3、WAV|checked", "state|push button|...|focusable")

    pressed_ok(wine, "...")
    chooser = wine.screen.wait_window(CHOOSER)
    wine.screen.activate(chooser)
    wine.screen.xdotool("type", "--delay", "20", "other.mp3")
    wine.screen.xdotool("key", "Return")
    wine.screen.wait_no_window(CHOOSER)
    listener.hears(r"name|static text|C:\Velmora\other.mp3|read-only")
    wine.helper("close", DIALOG)
    dialog.ends()


def list_open(dialog):
    """The repeat box's list shows below it, white where the painted bands are."""
    return close(dialog.pixel(REPEAT_BOX[0] + 10, REPEAT_BOX[1] + 40), (255, 255, 255), 0)


# Wine's own record of the host's calls of the animation (its relay trace).
ANIMATION = "user32.DrawAnimatedRects"


def animations(host):
    return sum(1 for line in host.stderr().splitlines() if f"Call {ANIMATION}(" in line)


@pytest.mark.parametrize("where", ["a button", "the repeat box", "the repeat box's open list"])
def test_escape_closes_the_dialog_as_its_close_button_does(wine, where):
    save_settings(wine, 0 if where == "a button" else 1, 5)
    ini = wine.install_dir / SETTINGS_FILE
    before = ini.read_bytes()
    wine.prefix.run_quiet(wine.screen, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude",
                          "/t", "REG_SZ", "/d", ANIMATION, "/f")
    dialog = Dialog(wine, env={"WINEDEBUG": "-all,+relay"})
    if where == "a button":
        wait_until(lambda: dialog.focused_button() == "set", 5, what="the focus on 設定")
        dialog.choose(2)  # a change, which the close drops
    else:
        wine.screen.xdotool("type", "12")  # the box has the focus
    if where == "the repeat box's open list":
        wine.screen.xdotool("key", "alt+Down")
        wait_until(lambda: list_open(dialog), 5, what="the repeat box's list")
        wine.screen.xdotool("key", "Escape")  # the list closes; the dialog stays
        wait_until(lambda: not list_open(dialog), 5, what="the list closed")
        # A close the key had asked for would come before the next key: typed, it shows the dialog stayed.
        shown = dialog.repeat_text()
        wine.screen.xdotool("type", "3")
        wait_until(lambda: dialog.repeat_text() != shown, 5, what="typing after the list closed")
        assert wine.screen.find_windows(DIALOG), "Escape in the open list closes only the list"
    assert animations(dialog.host) == 1, "the opening animation"
    wine.screen.xdotool("key", "Escape")
    dialog.ends()
    assert ini.read_bytes() == before, "nothing written"
    assert animations(dialog.host) == 2, "the closing animation played"


# ---- high contrast -------------------------------------------------------------

# The system's colours of a high-contrast theme (white on black, as Windows' own
# "High Contrast Black"), by their registry names.
HIGH_CONTRAST_COLOURS = {
    "Window": (0, 0, 0), "WindowText": (255, 255, 255), "ButtonFace": (0, 0, 0), "ButtonText": (255, 255, 255),
    "Hilight": (26, 235, 255), "HilightText": (0, 0, 0), "GrayText": (63, 242, 0),
    "HotTrackingColor": (255, 255, 0),
}
C = HIGH_CONTRAST_COLOURS
FLAG = r"C:\high-contrast"


def set_system_colours(wine, colours):
    """The colours the programs started next take, through a UTF-16 .reg file."""
    reg = wine.workdir / "colours.reg"
    reg.write_text("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n"
                   + "".join(f'"{name}"="{r} {g} {b}"\r\n' for name, (r, g, b) in colours.items()),
                   encoding="utf-16")
    wine.prefix.run_quiet(wine.screen, "regedit", "/S", str(reg))


def count(shot, dialog, colour, left, top, width, height):
    return shot.count_colour(colour, dialog.left + left, dialog.top + top, width, height)


class ContrastDialog(Dialog):
    """The dialog of the host's test build, which paints no bands while the theme is on."""

    def __init__(self, wine, env):
        self.wine, self.screen = wine, wine.screen
        wine.builds[HOST_FILE] = wine.bin / "crash" / HOST_FILE
        wine.install(HOST_FILE, RENDERER_FILE)
        self.host = wine.start(wine.install_dir / HOST_FILE, "/c", env=env)
        self.window = self.screen.wait_window(DIALOG, timeout=30)
        self.left, self.top, self.width, self.height = self.screen.geometry(self.window)
        self.screen.activate(self.window)

    def high_contrast(self):
        """The panel framed in window text on the window colour, as the theme paints it."""
        return close(self.pixel(PANEL[0], PANEL[1] + 60), C["WindowText"], 0) and \
            close(self.pixel(PANEL[0] + 2, PANEL[1] + 60), C["Window"], 0)

    def bands(self):
        return close(self.pixel(5, self.height // 2), (220, 220, 250), 3)


def test_high_contrast_paints_in_the_systems_colours_and_follows_a_change_of_theme(wine):
    set_system_colours(wine, HIGH_CONTRAST_COLOURS)
    save_settings(wine, 1, 7)
    flag = wine.prefix.unix_path(FLAG)
    flag.write_bytes(b"")
    dialog = ContrastDialog(wine, {"VELMORA_HIGH_CONTRAST": FLAG})
    wait_until(dialog.high_contrast, 10, what="the dialog in high contrast")
    wine.screen.xdotool("key", "Tab")  # past the disabled "..." to 設定
    wait_until(lambda: count(wine.screen.screenshot(), dialog, C["ButtonText"], SET[0] + 3, SET[1] + 3, 71, 1) > 10,
               5, what="the focus rectangle on 設定")
    shot = wine.screen.screenshot(wine.workdir / "high-contrast.png")

    assert dialog.pixel(5, 5, shot) == C["Window"] and dialog.pixel(5, dialog.height // 2, shot) == C["Window"]
    mark_on, mark_off = (MARKS[1][0] + 6, MARKS[1][1] + 6), (MARKS[0][0] + 6, MARKS[0][1] + 6)
    assert dialog.pixel(*mark_on, shot) == C["Hilight"], "the chosen mark in the highlight"
    assert dialog.pixel(*mark_off, shot) == C["Window"] and \
        dialog.pixel(MARKS[0][0], MARKS[0][1] + 6, shot) == C["WindowText"], "a mark framed in window text"
    # Each text in its colour: the names and the version line in window text, the link in hot-light.
    assert count(shot, dialog, C["WindowText"], 60, 70, 40, 14) > 20, "音楽CD"
    assert count(shot, dialog, C["WindowText"], 10, 190, 150, 14) > 20, "the version line"
    assert count(shot, dialog, C["HotTrackingColor"], 10, 206, 150, 14) > 20, "the link"
    # The buttons: plain faces framed in button text, the disabled one in grey text, the focused one
    # with a dotted focus rectangle three pixels in.
    assert dialog.pixel(SET[0] + 38, SET[1], shot) == C["ButtonText"]
    assert dialog.pixel(SET[0] + 38, SET[1] + 12, shot) in (C["ButtonFace"], C["ButtonText"])
    assert count(shot, dialog, C["ButtonText"], CANCEL[0] + 3, CANCEL[1] + 3, 71, 1) == 0, "no focus on ｷｬﾝｾﾙ"
    assert dialog.pixel(FILE_BUTTON[0] + 20, FILE_BUTTON[1], shot) == C["GrayText"]
    assert count(shot, dialog, C["GrayText"], FILE_BUTTON[0] + 4, FILE_BUTTON[1] + 4, 33, 13) >= 3, "its caption, three dots"
    save_docs_picture("dialog-high-contrast.png", [[(wine.workdir / "high-contrast.png",
                                                    f"{dialog.width + 16}x{dialog.height + 40}+"
                                                    f"{dialog.left - 8}+{dialog.top - 32}")]], scale=1)

    # The theme switched off during the dialog: every look as without it.
    flag.unlink()
    assert wine.helper("high-contrast-changed") == 0
    wait_until(dialog.bands, 10, what="the painted bands again")
    wait_until(lambda: close(dialog.pixel(CANCEL[0] + 38, CANCEL[1] + 1), OUTLINE_BLUE, 12), 5,
               what="the buttons' own looks again")
    assert dialog.selected() == [1], "the marks' own pictures again"
    # And on again, told by a change of the system's colours.
    flag.write_bytes(b"")
    assert wine.helper("colours-changed") == 0
    wait_until(dialog.high_contrast, 10, what="the dialog in high contrast again")
    wine.screen.xdotool("key", "Escape")
    dialog.ends()
