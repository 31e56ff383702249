"""The settings dialog "<Velmora>" (Velmora.scr /c) under Wine, driven with the mouse.

Positions are in the dialog's client area, in pixels at 15 twips a pixel; the
panel of the music settings starts at (12, 16).
"""

import time

import pytest

from names import CHOOSER, DIALOG, HOST_FILE, MESSAGE, RENDERER, RENDERER_FILE, SETTINGS_FILE
from test_button import LOOK_BAND, OUTLINE_BLUE
from wine_driver import (SCREEN_H, SCREEN_W, SIMULATED, Simulator, end_run, save_docs_picture, save_settings, saver_run,
                         sound_file, wait_until)

KEYS = {"BGM区分": "source", "BGMﾘﾋﾟｰﾄ": "repeat", "BGMﾌｧｲﾙ": "path"}

PANEL = (12, 16)
MARKS = {0: (40, 92), 1: (40, 72), 2: (40, 112)}      # none, music CD, sound file
LABELS = {0: (60, 98), 1: (60, 78), 2: (60, 118)}
REPEAT_BOX = (124, 68)
FILE_BUTTON = (40, 132)
SOUND_FILE_LINE = (84, 132, 373, 33)                  # the chosen file's path
SET, CANCEL = (324, 200), (404, 200)

MARK_ON, MARK_OFF = (0, 70, 200), (250, 250, 250)
DISABLE_OUTLINE = (201, 199, 186)


def close(a, b, tolerance=10):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def read_ini(wine, folder=None):
    """The settings file as {name: value}, keys decoded from code page 932, values stripped
    (Wine drops the sign place of a number); None when there is no file."""
    path = (folder or wine.install_dir) / SETTINGS_FILE
    if not path.is_file():
        return None
    values = {}
    for line in path.read_bytes().decode("cp932").splitlines():
        key, sep, value = line.partition("=")
        if sep and key in KEYS:
            values[KEYS[key]] = value.strip()
    return values


def start_dialog(wine, env=None, folder=None):
    installed = wine.install(HOST_FILE, RENDERER_FILE, folder=folder)
    return wine.start(installed / HOST_FILE, "/c", env=env)


def message(wine):
    """The texts of the host's message box, once it shows."""
    wine.screen.wait_window(MESSAGE, timeout=30)
    rc, texts = wine.helper_output("texts", MESSAGE)
    return "\n".join(texts)


def dismiss_message(wine):
    box = wine.screen.wait_window(MESSAGE)
    wine.screen.activate(box)
    wine.screen.xdotool("key", "Return")
    wine.screen.wait_no_window(MESSAGE)


class Dialog:
    def __init__(self, wine, env=None, folder=None, host=None):
        """Starts Velmora.scr /c, or takes over one already started."""
        self.wine, self.screen = wine, wine.screen
        self.host = host or start_dialog(wine, env, folder)
        self.window = self.screen.wait_window(DIALOG, timeout=30)
        self.left, self.top, self.width, self.height = self.screen.geometry(self.window)
        self.screen.activate(self.window)
        # The background is painted before the dialog shows; wait until its
        # lightest band, half-way down, is on screen.
        wait_until(lambda: close(self.pixel(5, self.height // 2), (220, 220, 250)), 10,
                   what="the painted dialog")

    def at(self, x, y):
        return str(self.left + x), str(self.top + y)

    def pixel(self, x, y, shot=None):
        shot = shot or self.screen.screenshot()
        return shot.pixel(self.left + x, self.top + y)

    def mark(self, source, shot=None):
        x, y = MARKS[source]
        return self.pixel(x + 6, y + 6, shot)

    def selected(self):
        shot = self.screen.screenshot()
        return [s for s in (0, 1, 2) if close(self.mark(s, shot), MARK_ON)]

    def press(self, x, y, button=1):
        self.screen.xdotool("mousemove", *self.at(x, y))
        self.screen.xdotool("click", str(button))

    def choose(self, source, button=1):
        self.press(*LABELS[source], button=button)
        wait_until(lambda: self.selected() == [source], 5, what=f"source {source} marked")

    def file_button_disabled(self):
        x, y = FILE_BUTTON
        return close(self.pixel(x + 20, y + 1), DISABLE_OUTLINE)

    def pick_file(self, typed):
        self.press(FILE_BUTTON[0] + 20, FILE_BUTTON[1] + 10)
        chooser = self.screen.wait_window(CHOOSER)
        self.screen.activate(chooser)
        if typed.isascii():
            self.screen.xdotool("type", "--delay", "20", typed)
        else:  # beyond what the X keyboard gives: the helper types it
            assert self.wine.helper("chars", CHOOSER, typed) == 0
        self.screen.xdotool("key", "Return")
        self.screen.wait_no_window(CHOOSER)

    def shown_path(self):
        """The places of the dark pixels of the sound file's line, as the dialog
        has drawn it so far; None while it shows none."""
        shot = self.screen.screenshot()
        x, y, width, height = SOUND_FILE_LINE
        dark = frozenset((i, j) for j in range(y, y + height) for i in range(x, x + width)
                         if sum(self.pixel(i, j, shot)) < 200)
        return dark or None

    def type_repeat(self, text):
        self.press(REPEAT_BOX[0] + 12, REPEAT_BOX[1] + 10)
        self.screen.xdotool("key", "ctrl+a", "BackSpace")
        if text:
            self.screen.xdotool("type", "--", text)

    def save(self):
        self.press(SET[0] + 38, SET[1] + 12)

    def repeat_text(self):
        rc, texts = self.wine.helper_output("texts", DIALOG)
        return next((t for t in texts if t), "")  # the buttons' windows have no text

    def focused_button(self):
        """Which of "設定" and "ｷｬﾝｾﾙ" shows the focus (the Selected look), if either."""
        shot = self.screen.screenshot()
        for name, (x, y) in (("set", SET), ("cancel", CANCEL)):
            if close(self.pixel(x + 38, y + 1, shot), OUTLINE_BLUE, 12) and \
                    close(self.pixel(x + 38, y + 2, shot), LOOK_BAND["Selected"], 12):
                return name
        return None

    def ends(self):
        assert self.host.wait(15) == 0
        self.screen.wait_no_window(DIALOG)


def test_opens_centred_with_the_stored_settings_and_its_painted_background(wine):
    save_settings(wine, 1, 7, sound_file(wine, "song.mp3"))
    dialog = Dialog(wine)
    assert (dialog.width, dialog.height) == (496, 243)
    assert abs(dialog.left + dialog.width // 2 - SCREEN_W // 2) <= 4, "centred across"
    outer_height = dialog.height + 30  # about: the title bar and the frame
    assert abs(dialog.top - (SCREEN_H - outer_height) // 3) <= 30, "a third of the free height down"

    # The buttons paint themselves, after the dialog.
    wait_until(dialog.file_button_disabled, 5, what="the ... button disabled")
    shot = wine.screen.screenshot(wine.workdir / "dialog.png")
    for row, colour in {0: (0, 0, 30), 60: (154, 154, 184), 121: (220, 220, 250)}.items():
        assert close(dialog.pixel(5, row, shot), colour, 3), f"band at row {row}"
    assert close(dialog.pixel(PANEL[0] + 400, PANEL[1] + 82, shot), (250, 250, 250), 3)
    assert close(dialog.pixel(PANEL[0] + 400, PANEL[1] + 1, shot), (30, 30, 30), 6)
    assert dialog.selected() == [1]

    rc, texts = wine.helper_output("texts", DIALOG)
    assert rc == 0 and "7" in texts, texts  # the repeat box
    save_docs_picture("dialog.png", [[(wine.workdir / "dialog.png",
                                       f"{dialog.width + 16}x{dialog.height + 40}+"
                                       f"{dialog.left - 8}+{dialog.top - 32}")]], scale=1)
    wine.helper("close", DIALOG)
    dialog.ends()


def test_a_right_button_press_on_the_music_cd_chooses_it(wine):
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    dialog = Dialog(wine)
    assert dialog.selected() == [2] and not dialog.file_button_disabled()
    dialog.choose(1, button=3)
    wait_until(dialog.file_button_disabled, 5, what="the ... button disabled")
    dialog.type_repeat("4")  # the repeat box takes typing: it is enabled
    dialog.save()
    dialog.ends()
    assert read_ini(wine) == {"source": "1", "repeat": "4", "path": r"C:\Velmora\song.mp3"}


def test_the_chooser_fills_the_path_and_opens_next_in_its_folder(wine):
    music = wine.prefix.unix_path("C:\\Music\\")
    music.mkdir()
    (music / "first.mp3").write_bytes(b"\0" * 64)
    dialog = Dialog(wine)
    dialog.choose(2)
    dialog.pick_file(r"C:\Music\first.mp3")
    first = wait_until(dialog.shown_path, 5, what="the chosen file's path shown")
    # With no file stored, the first chooser opened in the host's folder; now
    # a bare name lands in the folder of the file just chosen.
    dialog.pick_file("second.wav")
    wait_until(lambda: dialog.shown_path() not in (None, first), 5, what="the new path shown in its place")
    dialog.save()
    dialog.ends()
    assert read_ini(wine) == {"source": "2", "repeat": "0", "path": r"C:\Music\second.wav"}


def test_with_no_file_stored_the_chooser_opens_in_the_hosts_folder(wine):
    dialog = Dialog(wine)
    dialog.choose(2)
    dialog.pick_file("first.mp3")  # a bare name lands in the folder the chooser opened in
    dialog.save()
    dialog.ends()
    assert read_ini(wine)["path"] == r"C:\Velmora\first.mp3"


@pytest.mark.win32
@pytest.mark.parametrize("typed,stored", [("", "0"), ("2.5", "2"), ("3.5", "4"), ("abc", "0"),
                                          ("-3", "-3"), ("99999", "0")])
def test_the_save_writes_the_three_keys(wine, typed, stored):
    save_settings(wine, 1, 9)
    dialog = Dialog(wine)
    dialog.type_repeat(typed)
    dialog.save()
    dialog.ends()
    assert read_ini(wine) == {"source": "1", "repeat": stored, "path": ""}


def end_the_session(wine):
    """The system's query, which leaves the dialog open (the end may still be
    called off), then the end."""
    rc, answers = wine.helper_output("session", HOST_FILE, "query")
    assert rc == 0 and answers and set(answers) == {"answer 1"}, f"the end is never refused: {answers}"
    time.sleep(1)
    assert wine.screen.find_windows(DIALOG), "only asked, the dialog stays"
    assert wine.helper("session", HOST_FILE, "ended") == 0


@pytest.mark.win32
@pytest.mark.parametrize("how", ["cancel", "close button", "the session's end"])
@pytest.mark.parametrize("existing", [True, False], ids=["file", "no file"])
def test_cancel_and_close_leave_the_file_as_it_was(wine, how, existing):
    if existing:
        save_settings(wine, 1, 5)
    ini = wine.install_dir / SETTINGS_FILE
    before = ini.read_bytes() if existing else None
    dialog = Dialog(wine)
    dialog.choose(0)
    dialog.type_repeat("12")
    if how == "cancel":
        dialog.press(CANCEL[0] + 38, CANCEL[1] + 12)
    elif how == "close button":
        assert wine.helper("close", DIALOG) == 0
    else:
        end_the_session(wine)
    dialog.ends()
    assert (ini.read_bytes() if ini.exists() else None) == before


def test_an_unwritable_settings_file_is_reported_and_the_dialog_stays(wine):
    (wine.install_dir / SETTINGS_FILE).mkdir()  # a folder where the file would be
    dialog = Dialog(wine)
    dialog.choose(1)
    dialog.save()
    box = wine.screen.wait_window(MESSAGE)
    rc, texts = wine.helper_output("texts", MESSAGE)
    assert any("設定を保存できませんでした" in t for t in texts), texts
    assert any(r"C:\Velmora\Velmora.ini" in t for t in texts), texts
    wine.screen.activate(box)
    wine.screen.xdotool("key", "Return")
    wine.screen.wait_no_window(MESSAGE)
    assert dialog.host.running() and wine.screen.find_windows(DIALOG), "the dialog stays open"
    dialog.press(CANCEL[0] + 38, CANCEL[1] + 12)
    dialog.ends()


def test_while_the_dialog_is_open_other_starts_end_at_once(wine):
    dialog = Dialog(wine)
    for args in (["/s"], ["/c"]):
        assert wine.run(wine.install_dir / HOST_FILE, *args, timeout=15) == 0
    assert len(wine.screen.find_windows(DIALOG)) == 1
    assert not wine.screen.find_windows(RENDERER)
    wine.helper("close", DIALOG)
    dialog.ends()


@pytest.mark.parametrize("source", [0, 1, 2], ids=["none", "music CD", "sound file"])
def test_a_saver_run_plays_what_was_saved(wine, source):
    sim = Simulator(wine, "cd tracks 5")
    path = sound_file(wine, "song.mp3")
    dialog = Dialog(wine)
    dialog.choose(source)
    if source == 1:
        dialog.type_repeat("3")
    if source == 2:
        dialog.pick_file(path)
    dialog.save()
    dialog.ends()

    host = saver_run(wine, env=SIMULATED)
    expected = {0: None, 1: "play cdaudio from 03:00:00:00", 2: f'open "{path}" type MPEGVideo Alias MP3Play'}
    if expected[source]:
        sim.wait_for(expected[source])
    end_run(wine, host)
    if source == 0:
        assert sim.log() == []


@pytest.mark.parametrize("code_page", ["1252", "932"])
def test_japanese_captions_under_both_code_pages(wine, code_page):
    env = {"LC_ALL": "ja_JP.UTF-8"} if code_page == "932" else None
    dialog = Dialog(wine, env=env)
    # The caption "音楽CD" is drawn: dark pixels in its place. Whether they are
    # glyphs or boxes the screenshot saved beside the test shows.
    shot = wine.screen.screenshot(wine.workdir / f"dialog-{code_page}.png")
    x, y = LABELS[1]
    dark = sum(1 for dx in range(0, 40) for dy in range(-6, 7) if sum(dialog.pixel(x + dx, y + dy, shot)) < 200)
    assert dark > 20
    wine.helper("close", DIALOG)
    dialog.ends()


def test_the_link_opens_exactly_its_caption(wine):
    # The program that opens web addresses is our helper, which writes down what it was given.
    wine.install("vtest.exe")
    command = r'"C:\Velmora\vtest.exe" record C:\link.txt "%1"'
    wine.prefix.run_quiet(wine.screen, "reg", "add", r"HKCR\https\shell\open\command", "/ve",
                          "/d", command, "/f")
    dialog = Dialog(wine)
    dialog.press(20, 214)
    link = wine.prefix.unix_path(r"C:\link.txt")
    wait_until(link.exists, 15, what="the web address handed over")
    assert wait_until(lambda: link.read_text().strip(), 5) == "https://velmora.example/"
    assert dialog.host.running(), "the dialog stays open"
    wine.helper("close", DIALOG)
    dialog.ends()


def test_a_control_turned_off_hands_the_focus_on_and_tab_passes_what_is_off(wine):
    save_settings(wine, 1, 5)
    dialog = Dialog(wine)  # the repeat box, first in the tab order, has the focus
    dialog.screen.xdotool("key", "End")
    dialog.screen.xdotool("type", "1")
    wait_until(lambda: dialog.repeat_text() == "51", 5, what="typing in the repeat box")

    dialog.choose(1)  # the chosen source again: nothing changes, the box keeps the focus
    dialog.screen.xdotool("type", "2")
    wait_until(lambda: dialog.repeat_text() == "512", 5, what="typing after choosing again")
    assert dialog.focused_button() is None

    dialog.choose(0)  # the box turns off: the focus goes past the disabled "..." to "設定"
    wait_until(lambda: dialog.focused_button() == "set", 5, what="the focus on 設定")
    dialog.screen.xdotool("key", "Tab")
    wait_until(lambda: dialog.focused_button() == "cancel", 5, what="Tab to ｷｬﾝｾﾙ")
    dialog.screen.xdotool("key", "Tab")  # round past the disabled box and "..."
    wait_until(lambda: dialog.focused_button() == "set", 5, what="Tab round to 設定")
    dialog.save()
    dialog.ends()
    assert read_ini(wine) == {"source": "0", "repeat": "512", "path": ""}


# A name in no form of code page 1252, for a file that does not exist: it has no short name either.
UNSTORABLE = "Жук.mp3"


def test_the_chooser_refuses_at_once_a_name_that_cannot_be_stored(wine):
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    dialog = Dialog(wine)
    dialog.pick_file(UNSTORABLE)
    text = message(wine)
    assert "このﾌｧｲﾙの名前は設定ﾌｧｲﾙに保存できません" in text and "C:\\Velmora\\" + UNSTORABLE in text, text
    dismiss_message(wine)
    dialog.save()  # the earlier choice stands
    dialog.ends()
    assert read_ini(wine) == {"source": "2", "repeat": "0", "path": r"C:\Velmora\song.mp3"}


def test_a_chosen_file_whose_name_cannot_be_stored_blocks_only_its_own_save(wine):
    save_settings(wine, 1, 2, sound_file(wine, "song.mp3"))
    before = (wine.install_dir / SETTINGS_FILE).read_bytes()
    music = wine.prefix.unix_path("C:\\Music\\")
    music.mkdir()
    (music / UNSTORABLE).write_bytes(b"\0" * 64)
    dialog = Dialog(wine)
    dialog.choose(2)
    dialog.pick_file("C:\\Music\\" + UNSTORABLE)  # there, it has a short name: taken
    assert not wine.screen.find_windows(MESSAGE)
    (music / UNSTORABLE).unlink()  # and now its name has no form the file can hold

    dialog.save()
    text = message(wine)
    assert "このﾌｧｲﾙの名前は設定ﾌｧｲﾙに保存できません" in text and "C:\\Music\\" + UNSTORABLE in text, text
    assert SETTINGS_FILE not in text, "the settings file is not to blame"
    dismiss_message(wine)
    assert dialog.host.running() and (wine.install_dir / SETTINGS_FILE).read_bytes() == before

    dialog.choose(1)  # with the music CD the path is not in use: the stored one stays
    dialog.save()
    dialog.ends()
    assert read_ini(wine) == {"source": "1", "repeat": "2", "path": r"C:\Velmora\song.mp3"}


INI = r"C:\Velmora\Velmora.ini"


@pytest.mark.parametrize("change", [None, 1], ids=["nothing changed", "music CD chosen"])
def test_a_settings_file_held_by_another_program_is_never_overwritten_with_defaults(wine, change):
    save_settings(wine, 2, 5, sound_file(wine, "song.mp3"))
    ini = wine.install_dir / SETTINGS_FILE
    before = ini.read_bytes()
    locker = wine.start_helper("lock", INI, talk=True)
    assert locker.line() == "locked"
    host = start_dialog(wine)
    text = message(wine)  # after the load has tried for a while
    assert "設定ﾌｧｲﾙを読み込めませんでした" in text and INI in text, text
    locker.kill()
    dismiss_message(wine)
    dialog = Dialog(wine, host=host)
    assert dialog.selected() == [0], "the defaults, shown as the dialog opens"
    if change is not None:
        dialog.choose(change)
    dialog.save()
    dialog.ends()
    if change is None:
        assert ini.read_bytes() == before
    else:
        assert read_ini(wine) == {"source": "1", "repeat": "5", "path": r"C:\Velmora\song.mp3"}


def test_a_settings_file_held_for_a_moment_is_waited_for(wine):
    save_settings(wine, 1, 5)
    locker = wine.start_helper("lock", INI, talk=True)
    assert locker.line() == "locked"
    host = start_dialog(wine)
    time.sleep(1.5)
    locker.kill()
    dialog = Dialog(wine, host=host)
    assert not wine.screen.find_windows(MESSAGE)
    assert dialog.selected() == [1] and dialog.repeat_text() == "5"
    wine.helper("close", DIALOG)
    dialog.ends()
