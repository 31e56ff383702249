"""Hostile machines under Wine: system libraries that cannot be loaded, the
log of failed steps, and crash reports.

A library disabled with a Wine DLL override fails to load as a missing or
broken one does on Windows: the host then goes on without what it gives, ends
with exit code 0, and its log names the library.
"""

import re
import shutil

import pytest

from names import HOST_FILE, LOG_FILE, OLD_LOG_FILE, RENDERER, RENDERER_FILE, SETTINGS_FILE
from test_dialog import FILE_BUTTON, Dialog, dismiss_message, message, read_ini
from wine_driver import dll_overrides, end_run, lit_frame, save_settings, saver_run, sound_file

LOG_CAP = 256 * 1024


def use_test_builds(wine):
    """The test builds of both programs, in place of the shipped ones."""
    for name in (HOST_FILE, RENDERER_FILE):
        shutil.copy2(wine.bin / "crash" / name, wine.install_dir / name)


def disabled(dll):
    return dll_overrides(f"{dll}=d")


@pytest.mark.parametrize("dll", ["comdlg32", "msimg32", "winmm"])
def test_a_saver_run_with_music_goes_on_without_a_system_library(wine, dll):
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    host = saver_run(wine, env=disabled(dll))
    if dll == "winmm":
        # Music is off for the run: the library is named, and the run goes on silently.
        assert "load winmm.dll: 126" in wine.prefix.wait_trace("winmm.dll")
    assert host.running()
    end_run(wine, host)


@pytest.mark.parametrize("dll", ["comdlg32", "msimg32", "winmm"])
def test_the_settings_dialog_opens_and_saves_without_a_system_library(wine, dll):
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    dialog = Dialog(wine, env=disabled(dll))  # drawn, buttons without their gradient for msimg32
    if dll == "comdlg32":
        # "..." cannot open the chooser: the dialog says so and stays as it was.
        dialog.press(FILE_BUTTON[0] + 20, FILE_BUTTON[1] + 10)
        assert "ﾌｧｲﾙを選ぶ画面を開けませんでした" in message(wine)
        dismiss_message(wine)
    if dll == "msimg32":
        assert "load msimg32.dll: 126" in wine.prefix.wait_trace("msimg32.dll")
    dialog.choose(1)
    dialog.press(324 + 20, 200 + 10)  # 設定
    assert dialog.host.wait(15) == 0
    assert read_ini(wine)["source"] == "1"
    if dll == "comdlg32":
        assert "load comdlg32.dll: 126" in wine.prefix.wait_trace("comdlg32.dll")


def test_a_run_without_failures_writes_no_log(wine):
    host = saver_run(wine)
    end_run(wine, host)
    assert wine.prefix.trace() == []


def test_a_renderer_handed_no_picture_by_design_writes_no_log(wine):
    # The host names the null device when no place could be written: plain layers, no failure.
    wine.install(RENDERER_FILE)
    renderer = wine.start(wine.install_dir / RENDERER_FILE, "NUL")
    lit_frame(wine.screen)
    wine.screen.escape_window(RENDERER)
    assert renderer.wait(15) == 0
    assert wine.prefix.trace() == []


def test_failed_music_steps_are_logged_once_each_after_a_start_line(wine):
    # The real (absent) MPEG player fails the open, then every keep-playing tick.
    path = sound_file(wine, "song.mp3")
    save_settings(wine, 2, 0, path)
    host = saver_run(wine)
    wine.prefix.wait_trace("status MP3Play mode")
    end_run(wine, host)
    lines = wine.prefix.trace()
    assert "Velmora.scr[" in lines[0] and "started, version" in lines[0] and "/s" in lines[0], lines
    assert any(f'open "{path}" type MPEGVideo Alias MP3Play: 277' in line for line in lines), lines
    steps = [line.split("] ", 1)[1].split(":")[0] for line in lines[1:]]
    assert len(steps) == len(set(steps)), f"a repeated failure is written once: {lines}"


@pytest.mark.parametrize("unreadable", ["held by another program", "a folder"])
def test_a_settings_file_that_cannot_be_read_leaves_one_line_in_a_saver_runs_log(wine, unreadable):
    ini = wine.install_dir / SETTINGS_FILE
    if unreadable == "a folder":
        ini.mkdir()
    else:
        save_settings(wine, 1, 3)
        locker = wine.start_helper("lock", r"C:\Velmora\Velmora.ini", talk=True)
        assert locker.line() == "locked"
    host = saver_run(wine)
    assert host.running(), "the run goes on with the defaults"
    end_run(wine, host)
    lines = [line for line in wine.prefix.trace() if SETTINGS_FILE in line]
    assert len(lines) == 1, f"one line for the settings file: {wine.prefix.trace()}"
    assert r"Velmora.scr[" in lines[0] and r"read the settings C:\Velmora\Velmora.ini: " in lines[0], lines


def test_a_full_log_is_kept_as_the_older_file_and_a_new_one_begins(wine):
    folder = wine.prefix.velmora_folder()
    folder.mkdir(parents=True)
    filler = b"an earlier line\r\n" * (256 * 1024 // 17)  # just under 256 KB
    (folder / LOG_FILE).write_bytes(filler)
    (folder / OLD_LOG_FILE).write_bytes(b"the oldest lines\r\n")
    save_settings(wine, 2, 0, sound_file(wine, "song.mp3"))
    host = saver_run(wine)  # the absent MPEG player fails its open
    wine.prefix.wait_trace("type MPEGVideo")
    end_run(wine, host)
    assert (folder / OLD_LOG_FILE).read_bytes() == filler
    lines = wine.prefix.trace()
    assert "started, version" in lines[0] and len(lines) < 20, lines


# A log or its older file found far over the cap (left by an earlier version,
# another program, or a disk that was full at a turnover): sizes in caps, and
# which file's newest whole lines the older file holds after the run.
OVER_THE_CAP = [
    ("log far over", 3, 2, "log"),  # cut, then turned over at the run's first line
    ("older far over beside a small log", 0, 2, "older"),
]


@pytest.mark.parametrize("log_caps, older_caps, older_from", [c[1:] for c in OVER_THE_CAP],
                         ids=[c[0] for c in OVER_THE_CAP])
def test_logs_over_the_cap_are_cut_to_their_newest_lines_at_a_runs_first_write(wine, log_caps, older_caps,
                                                                                older_from):
    folder = wine.prefix.velmora_folder()
    folder.mkdir(parents=True)
    small = b"an earlier line\r\n"
    log = b"".join(b"an earlier line %06d\r\n" % i for i in range(log_caps * LOG_CAP // 23)) or small
    oldest = b"".join(b"an older line %06d\r\n" % i for i in range(older_caps * LOG_CAP // 21))
    (folder / LOG_FILE).write_bytes(log)
    (folder / OLD_LOG_FILE).write_bytes(oldest)
    use_test_builds(wine)
    assert wine.run(wine.install_dir / RENDERER_FILE, env={"VELMORA_TRACE_THREADS": "1"}) == 0
    older = (folder / OLD_LOG_FILE).read_bytes()
    assert len(older) <= LOG_CAP and len((folder / LOG_FILE).read_bytes()) <= LOG_CAP
    # The newest whole lines of the file it came from.
    source = log if older_from == "log" else oldest
    assert older and source.endswith(older) and source[-len(older) - 1:].startswith(b"\n")
    lines = wine.prefix.trace()
    if older_from == "older":
        assert lines[0] + "\r\n" == small.decode(), lines[:2]
        lines = lines[1:]
    assert "started, version" in lines[0] and len(lines) == 91, lines[:3]


def test_many_threads_tracing_at_once_write_every_line_whole_and_each_step_once(wine):
    # Eight threads each fail ten shared steps and ten of their own, at once.
    use_test_builds(wine)
    assert wine.run(wine.install_dir / RENDERER_FILE, env={"VELMORA_TRACE_THREADS": "1"}) == 0
    lines = wine.prefix.trace()
    assert re.fullmatch(r"\S+ \S+ Velmora\.dll\[\d+\] started, version .*", lines[0]), lines[0]
    whole = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Velmora\.dll\[\d+\] "
                       r"(shared step \d|thread \d step \d): (5 \(0x00000005\)|8 \(0x00000008\)) \S.*")
    steps = []
    for line in lines[1:]:
        match = whole.fullmatch(line)
        assert match, f"not a whole line: {line!r}"
        steps.append(match.group(1))
    assert sorted(steps) == sorted([f"shared step {s}" for s in range(10)] +
                                   [f"thread {t} step {s}" for t in range(8) for s in range(10)])


# Each way a program can die, as its test build dies when asked: the words its
# trace line gives it (none where the line cannot be made, its heap held), the
# code the program ends with, and whether Wine lets a report be written.
# Wine's report writer looks modules up under the loader's lock and allocates
# from the process heap, as its file calls do: with either held for good the
# report waits its time out, and the program still ends, leaving no part of a
# report behind.
WAYS_OF_DYING = [
    ("heap", "crashed, its heap corrupted", 0xC0000374, True),  # a block overrun
    ("heap-lock", None, 0xE0000001, True),  # the C runtime's heap held by another thread
    ("process-heap-lock", None, 0xE0000001, False),
    ("loader-lock", None, 0xE0000001, False),
    ("terminate", "crashed in std::terminate", 3, True),  # an exception nobody catches
    ("abort", "crashed in abort", 3, True),
    ("invalid-parameter", "crashed on an invalid parameter to the C runtime", 0xC0000417, True),
]


@pytest.mark.win32
@pytest.mark.parametrize("program", [HOST_FILE, RENDERER_FILE])
@pytest.mark.parametrize("how, said, code, reported", WAYS_OF_DYING, ids=[w[0] for w in WAYS_OF_DYING])
def test_every_way_a_program_dies_leaves_a_report_and_ends(wine, program, how, said, code, reported):
    use_test_builds(wine)
    ended = wine.run(wine.install_dir / program, timeout=120, env={"VELMORA_CRASH": how})
    assert ended == code & 0xFF, f"ended with {ended}"
    # abort's message box turned off, which Wine never shows: the test build
    # traces the C runtime's error mode before it crashes.
    assert "error mode: 1 (0x00000001)" in wine.prefix.wait_trace("error mode"), "tells of faults in a message box"
    reports = list((wine.prefix.velmora_folder() / "crashes").glob("*.dmp"))
    if not reported:
        assert reports == []
        return
    assert len(reports) == 1 and f"-{program}-" in reports[0].name, reports
    assert reports[0].read_bytes()[:4] == b"MDMP"
    if said:
        line = wine.prefix.wait_trace(reports[0].name)
        assert f"] {said}: " in line, line


@pytest.mark.parametrize("program", [HOST_FILE, RENDERER_FILE])
def test_a_crash_leaves_a_report_without_the_heap_and_keeps_the_newest(wine, program):
    reports = wine.prefix.velmora_folder() / "crashes"
    reports.mkdir(parents=True)
    old = [f"2020010{day}-000000-000-Velmora.scr-1.dmp" for day in range(1, 6)]
    for name in old:
        (reports / name).write_bytes(b"MDMP")
    (reports / "notes.txt").write_text("not a report")
    # The test builds crash at their start when asked.
    for name in (HOST_FILE, RENDERER_FILE):
        shutil.copy2(wine.bin / "crash" / name, wine.install_dir / name)
    code = wine.run(wine.install_dir / program, timeout=60, env={"VELMORA_CRASH": "1"})
    assert code != 0, "the program still ends as a crash"
    new = [p for p in reports.glob("*.dmp") if p.name not in old]
    assert len(new) == 1 and f"-{program}-" in new[0].name, list(reports.iterdir())
    assert new[0].read_bytes()[:4] == b"MDMP"
    assert sorted(p.name for p in reports.glob("*.dmp")) == sorted(old[1:] + [new[0].name])
    assert (reports / "notes.txt").exists()
    line = wine.prefix.wait_trace("crashed")
    assert f"{program}[" in line and "0xE0000001" in line and new[0].name in line, line
