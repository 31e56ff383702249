"""The host Velmora.scr under Wine: start-up, the settings file and the saver run."""

import subprocess
import time

import pytest

from names import (DIALOG, HOST_FILE, INSTALL_DIR_WIN, LOG_FILE, MESSAGE, RENDERER, RENDERER_FILE, SETTINGS_FILE,
                   SNAPSHOT, SNAPSHOT_FILE)
from wine_driver import (RELAYED, bmptool, end_run, picture_pixel, process_that_made, record_calls, relayed_calls,
                         saver_run, striped_frame, wait_until)

MISSING_RENDERER = RENDERER_FILE + " が同じﾌｫﾙﾀﾞに見つかりません！"

# The quadrants that `vtest pattern` paints over the 1280 x 1024 screen.
QUADRANTS = {(100, 100): (255, 0, 0), (1180, 100): (0, 255, 0),
             (100, 924): (0, 0, 255), (1180, 924): (255, 255, 255)}


def start_host(wine, *args):
    return wine.start(wine.install_dir / HOST_FILE, *args)


@pytest.mark.parametrize("args", [["/s"], []], ids=["slash-s", "empty command line"])
def test_saver_run_photographs_the_screen_and_ends_after_escape(wine, args):
    wine.install(HOST_FILE, RENDERER_FILE)
    pattern = wine.start_helper("pattern")
    wine.screen.wait_window("vtest pattern")

    host = start_host(wine, *args)
    wine.screen.wait_window(RENDERER, timeout=30)

    snapshot = wine.prefix.unix_path(SNAPSHOT)
    assert bmptool("info", snapshot).stdout.split() == ["1280", "1024"]
    for (x, y), colour in QUADRANTS.items():
        assert picture_pixel(snapshot, x, y) == colour, f"pixel {x},{y}"
    assert host.running(), "the host watches the renderer while it runs"

    pattern.kill()
    wine.screen.escape_window(RENDERER)
    assert host.wait(10) == 0


def test_a_second_run_overwrites_the_snapshot(wine):
    wine.install(HOST_FILE, RENDERER_FILE)
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    snapshot.write_bytes(b"old contents")
    host = start_host(wine, "/s")
    wine.screen.wait_window(RENDERER, timeout=30)
    assert bmptool("info", snapshot).stdout.split() == ["1280", "1024"]
    wine.screen.escape_window(RENDERER)
    assert host.wait(10) == 0
    assert not snapshot.exists()


def press_escape(wine):
    wine.screen.escape_window(RENDERER)
    return 0


# The ways a saver run ends, each as the user or the system brings it about.
RUN_ENDINGS = {
    "Escape": press_escape,
    "the renderer closed from outside": lambda wine: wine.helper("close", RENDERER),
    "the renderer killed": lambda wine: wine.helper("kill", RENDERER_FILE),
    "the Windows session ending": lambda wine: wine.helper("endsession", HOST_FILE),
}


# Every way a saver run ends, in the order and the words of the table in
# docs/design.md ("How a run ends"), with the tests that show each: a module's
# test, or one row of it in brackets. None: checked only by reading, as the
# table's row says. tests/e2e/test_docs.py holds the table to this list.
HOW_A_RUN_ENDS = {
    "Escape, wherever the keyboard is": [
        "test_host.py::test_saver_run_photographs_the_screen_and_ends_after_escape",
        "test_host.py::test_the_desktop_snapshot_lives_only_for_its_run[Escape]",
        "test_saver.py::test_escape_ends_the_run_after_another_window_took_the_keyboard",
        "test_saver.py::test_escape_pressed_for_no_time_at_all_ends_the_run"],
    "the renderer's window closed from outside (WM_CLOSE)": [
        "test_host.py::test_the_desktop_snapshot_lives_only_for_its_run[the renderer closed from outside]"],
    "the renderer killed": [
        "test_host.py::test_the_desktop_snapshot_lives_only_for_its_run[the renderer killed]",
        "test_faults.py::test_a_renderer_killed_mid_run_stops_the_music_and_ends_the_host"],
    "the renderer crashes": ["test_screens.py::test_a_renderer_that_crashes_gives_the_screen_back_within_seconds"],
    "OpenGL cannot draw (no pixel format, no context)": [
        "test_screens.py::test_a_screen_without_opengl_is_covered_in_black_and_the_run_ends_as_always"],
    "the renderer cannot register or create its window, or cannot build the effect where OpenGL draws"
    " (checked only by reading)": None,
    "the renderer ends or hangs without ever showing its window": [
        "test_faults.py::test_a_renderer_that_fails_leaves_the_host_to_end_within_the_grace"],
    "`Velmora.dll` is not beside the host": ["test_host.py::test_missing_renderer_is_reported_and_ends_the_host"],
    "the Windows session ends": [
        "test_host.py::test_the_desktop_snapshot_lives_only_for_its_run[the Windows session ending]",
        "test_host.py::test_a_session_end_only_asked_about_or_called_off_leaves_the_run_going"],
    "the host killed": ["test_faults.py::test_a_host_killed_mid_run_leaves_the_renderer_to_escape_and_the_next_run_works"],
    "the host ended while it holds the renderer at its start": [
        "test_faults.py::test_a_host_ended_while_it_holds_the_renderer_at_its_start_takes_the_renderer_along"],
}


@pytest.mark.parametrize("end", RUN_ENDINGS.values(), ids=RUN_ENDINGS.keys())
def test_the_desktop_snapshot_lives_only_for_its_run(wine, end):
    host = saver_run(wine)
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    assert bmptool("info", snapshot).stdout.split() == ["1280", "1024"], "there while the run goes"
    assert end(wine) == 0
    assert host.wait(15) == 0
    assert not snapshot.exists(), "gone when the run ends"
    assert not list(wine.prefix.drive_c.rglob("Velmora.bmp*")), "nothing of it anywhere"
    if wine.screen.find_windows(RENDERER):  # the session's end leaves the renderer to Windows
        wine.screen.escape_window(RENDERER)


def test_a_session_end_only_asked_about_or_called_off_leaves_the_run_going(wine):
    host = saver_run(wine)
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    rc, answers = wine.helper_output("session", HOST_FILE, "query")
    assert rc == 0 and answers and set(answers) == {"answer 1"}, f"the end is never refused: {answers}"
    for step in ("asked", "called off"):
        time.sleep(2)  # four ticks of the renderer watch
        assert host.running(), f"the run goes on when the end is only {step}"
        assert snapshot.exists() and wine.screen.find_windows(RENDERER)
        if step == "asked":
            assert wine.helper("session", HOST_FILE, "called-off") == 0
    assert wine.helper("session", HOST_FILE, "ended") == 0
    assert host.wait(15) == 0
    assert not snapshot.exists(), "the end itself tears the run down"
    wine.screen.escape_window(RENDERER)  # the session's end leaves the renderer to Windows


def test_the_renderer_may_take_the_foreground(wine):
    # Wine lets any program take the foreground, so the right itself cannot
    # show here: the host's call that passes it on is read from Wine's trace.
    record_calls(wine, "user32.AllowSetForegroundWindow", "user32.CreateWindowExW")
    wine.install(HOST_FILE, RENDERER_FILE)
    host = wine.start(wine.install_dir / HOST_FILE, "/s", debug=RELAYED)
    wine.screen.wait_window(RENDERER, timeout=30)
    end_run(wine, host)
    calls = relayed_calls(host)
    renderer = process_that_made(calls, RENDERER)
    allow = f"Call user32.AllowSetForegroundWindow({renderer:08x})"
    assert any(pid != renderer and call.startswith(allow) for pid, _, call in calls), \
        "the host lets the renderer's own process take the foreground"


@pytest.mark.parametrize("args", [["/c"], ["/p", "0"]], ids=["settings", "preview"])
def test_the_settings_and_the_preview_leave_a_snapshot_file_alone(wine, args):
    wine.install(HOST_FILE, RENDERER_FILE)
    snapshot = wine.prefix.unix_path(SNAPSHOT)
    snapshot.write_bytes(b"not ours to touch")
    host = start_host(wine, *args)
    if args == ["/c"]:
        wine.screen.wait_window(DIALOG, timeout=30)
        assert wine.helper("close", DIALOG) == 0
    assert host.wait(15) == 0
    assert snapshot.read_bytes() == b"not ours to touch"


@pytest.mark.parametrize("args", [["/a"], ["x"], ["/x"]])
def test_other_letters_end_without_a_window(wine, args):
    wine.install(HOST_FILE, RENDERER_FILE)
    assert start_host(wine, *args).wait(15) == 0
    assert not wine.prefix.unix_path(SNAPSHOT).exists()
    assert not wine.screen.find_windows(RENDERER)


@pytest.mark.parametrize("args", [["/s"], ["/c"], ["/a"]])
def test_missing_renderer_is_reported_and_ends_the_host(wine, args):
    wine.install(HOST_FILE)
    host = start_host(wine, *args)
    box = wine.screen.wait_window(MESSAGE)
    rc, texts = wine.helper_output("texts", MESSAGE)
    assert rc == 0
    assert MISSING_RENDERER in texts
    assert host.running(), "the message box is modal"

    wine.screen.activate(box)
    wine.screen.xdotool("key", "Return")
    assert host.wait(10) == 0
    assert not wine.prefix.unix_path(SNAPSHOT).exists()


@pytest.mark.parametrize("args", [["/s"], ["/c"], ["/p", "650"], []])
def test_an_open_settings_dialog_stops_every_other_start(wine, args):
    wine.install(HOST_FILE)  # no renderer: had the test not ended it first, a box would show
    dialog = wine.start_helper("window", DIALOG)
    wine.screen.wait_window(DIALOG)
    assert start_host(wine, *args).wait(15) == 0
    assert not wine.screen.find_windows(MESSAGE)
    assert not wine.prefix.unix_path(SNAPSHOT).exists()
    dialog.kill()


# Bytes of the three keys in code page 932, as every Windows must write and read them.
KEYS = {"source": b"BGM\x8b\xe6\x95\xaa", "repeat": b"BGM\xd8\xcb\xdf\xb0\xc4",
        "file": b"BGM\xcc\xa7\xb2\xd9"}
CODE_PAGES = {"1252": {}, "932": {"LC_ALL": "ja_JP.UTF-8"}}


def ini_values(data):
    """key bytes -> value bytes (blanks dropped: Wine drops the sign place)."""
    values = {}
    for line in data.split(b"\r\n"):
        key, eq, value = line.partition(b"=")
        if eq:
            values[key] = value.strip()
    return values


@pytest.mark.parametrize("code_page", CODE_PAGES)
def test_settings_round_trip_through_the_profile_functions(wine, code_page):
    env = CODE_PAGES[code_page]
    folder = wine.install_dir
    (folder / "song.mp3").write_bytes(b"ID3")
    assert wine.helper("ini-save", INSTALL_DIR_WIN, "2", "3", r"C:\Velmora\song.mp3", env=env) == 0

    data = (folder / SETTINGS_FILE).read_bytes()
    assert data.startswith(b"[Section]\r\n")
    assert ini_values(data) == {KEYS["source"]: b"2", KEYS["repeat"]: b"3",
                                KEYS["file"]: rb"C:\Velmora\song.mp3"}
    rc, lines = wine.helper_output("ini-load", INSTALL_DIR_WIN, env=env)
    assert lines == [r"2|3|C:\Velmora\song.mp3|C:\Velmora"]


@pytest.mark.parametrize("code_page", CODE_PAGES)
def test_a_file_written_on_a_japanese_system_loads_everywhere(wine, code_page):
    env = CODE_PAGES[code_page]
    folder = wine.install_dir
    (folder / "曲.mp3").write_bytes(b"ID3")
    path = "C:\\Velmora\\曲.mp3"
    (folder / SETTINGS_FILE).write_bytes(
        b"[Section]\r\n" + KEYS["source"] + b"= 2\r\n" + KEYS["repeat"] + b"= 3.7\r\n"
        + KEYS["file"] + b"=" + path.encode("cp932") + b"\r\n")
    rc, lines = wine.helper_output("ini-load", INSTALL_DIR_WIN, env=env)
    if code_page == "932":
        assert lines == [f"2|3|{path}|C:\\Velmora"]
    else:
        # Another code page reads other characters: no such file, so no music.
        assert lines == [r"0|3||C:\Velmora"]


def test_reading_settings_creates_no_file(wine):
    wine.install(HOST_FILE, RENDERER_FILE)
    assert start_host(wine, "/a").wait(15) == 0
    assert not (wine.install_dir / SETTINGS_FILE).exists()


def user_snapshots(wine):
    """Snapshots in the user's own folder (%LOCALAPPDATA%\\Velmora), as Wine lays it out."""
    return list(wine.prefix.drive_c.glob("users/*/AppData/Local/Velmora/Velmora.bmp*"))


def test_where_the_usual_place_cannot_be_written_the_users_folder_is_used(wine):
    wine.prefix.unix_path(SNAPSHOT).mkdir()  # a folder stands where the snapshot would go
    pattern = wine.start_helper("pattern", "stripes")
    wine.screen.wait_window("vtest pattern")
    host = saver_run(wine)
    pattern.kill()
    # The renderer shows the stripes, so it read the user's snapshot.
    striped_frame(wine.screen)
    [snapshot] = user_snapshots(wine)
    assert snapshot.name == SNAPSHOT_FILE, "nothing half-written is left beside it"
    assert bmptool("info", snapshot).stdout.split() == ["1280", "1024"]
    end_run(wine, host)


# Root's rights to pass over a file's mode, which a standard user has not.
WITHOUT_OVERRIDES = ["setpriv", "--inh-caps=-dac_override,-dac_read_search,-fowner",
                     "--bounding-set=-dac_override,-dac_read_search,-fowner"]


@pytest.fixture
def standard_user(wine):
    """C:\\ refuses new files, as Windows refuses them to a standard user: its
    folder is read-only, and the wineserver, which opens the programs' files,
    runs without the rights to pass over that."""
    wine.prefix.kill_server(wine.screen)
    wine.prefix.drive_c.chmod(0o555)
    # Started in the background, it returns once it serves: a program that
    # found no server yet would start its own, with the rights to write anywhere.
    subprocess.run(wine.prefix.command(*WITHOUT_OVERRIDES, "wineserver", "-p"), env=wine.prefix.env(wine.screen),
                   timeout=30, check=True)
    yield
    wine.prefix.drive_c.chmod(0o755)
    wine.prefix.kill_server(wine.screen)


def test_a_standard_users_run_writes_nothing_to_the_log(wine, standard_user):
    host = saver_run(wine)
    [snapshot] = user_snapshots(wine)
    assert snapshot.name == SNAPSHOT_FILE and bmptool("info", snapshot).stdout.split() == ["1280", "1024"]
    assert not wine.prefix.unix_path(SNAPSHOT).exists()
    end_run(wine, host)
    assert wine.prefix.trace() == [], "C:\\ refusing a standard user is no failure"


def test_where_no_place_can_be_written_the_log_says_so_once(wine, standard_user):
    # The user's own folder takes the log, but no new file: no snapshot either.
    folder = wine.prefix.velmora_folder()
    folder.mkdir(parents=True)
    (folder / LOG_FILE).write_bytes(b"")
    folder.chmod(0o555)
    host = saver_run(wine)
    end_run(wine, host)
    folder.chmod(0o755)
    assert not user_snapshots(wine) and not wine.prefix.unix_path(SNAPSHOT).exists()
    lines = wine.prefix.trace()
    assert len(lines) == 2 and "started, version" in lines[0], lines
    assert f"create {wine.prefix.windows_path(folder)}\\Velmora.bmp.new: 5 " in lines[1], lines


def test_the_snapshot_can_be_read_by_its_user_alone(wine):
    host = saver_run(wine)
    rc, lines = wine.helper_output("sd", SNAPSHOT)
    assert rc == 0, lines
    owner, _, dacl = lines[0][2:].partition("D:")
    trustees = {ace.rstrip(")").split(";")[-1] for ace in dacl.split("(")[1:]}
    assert trustees == {owner, "SY"}, lines[0]  # Wine keeps the access list as the file's mode
    end_run(wine, host)


@pytest.mark.parametrize("args,title", [(["/c"], DIALOG), (["/s"], RENDERER)], ids=["settings", "saver"])
def test_two_started_at_the_same_moment_open_one_window(wine, args, title):
    wine.install(HOST_FILE, RENDERER_FILE)
    for _ in range(4):
        first, second = start_host(wine, *args), start_host(wine, *args)
        wine.screen.wait_window(title, timeout=30)
        # The one that came second ends at once, without a window of its own.
        wait_until(lambda: not (first.running() and second.running()), 15, what="one of the two to end")
        assert [p.wait(1) for p in (first, second) if not p.running()] == [0]
        if args == ["/s"]:
            assert start_host(wine, "/s").wait(15) == 0, "a saver run already going refuses another"
        assert len(wine.screen.find_windows(title)) == 1
        if args == ["/c"]:
            wine.helper("close", title)
        else:
            wine.screen.escape_window(title)
        for p in (first, second):
            assert p.wait(15) == 0
        wine.screen.wait_no_window(title)
