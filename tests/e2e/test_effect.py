"""The renderer Velmora.dll under Wine: its window, what it draws, how it ends."""

import struct
import time

import pytest

from names import RENDERER, RENDERER_FILE, SNAPSHOT, SNAPSHOT_FILE
from wine_driver import centre_row_transitions, is_tinted, lit_frame, striped_frame, take_keyboard, write_picture


def start_renderer(wine, args=(), **kw):
    wine.install(RENDERER_FILE)
    program = wine.start(wine.install_dir / RENDERER_FILE, *args, **kw)
    window = wine.screen.wait_window(RENDERER)
    return program, window


def end_with_escape(wine, program):
    wine.screen.escape_window(RENDERER)
    assert program.wait(15) == 0


def test_window_shows_tinted_copies_of_the_snapshot(wine):
    write_picture(wine.prefix.unix_path(SNAPSHOT), 1280, 1024, "stripes")
    program, window = start_renderer(wine, debug="-all,+debugstr")

    # The window covers the whole (one-monitor) screen.
    assert wine.screen.geometry(window) == (0, 0, wine.screen.width, wine.screen.height)
    # The picture is on the squares: its stripes break up the middle row...
    shots = [striped_frame(wine.screen) for _ in range(3)]
    # ...in the layers' own colours, not grey.
    assert any(is_tinted(p) for s in shots for p in s.region(0, 0, s.width, s.height, step=2))

    end_with_escape(wine, program)
    assert "PixelFormat Selected: " in program.stderr()


@pytest.mark.parametrize("width", [16448, 30000])
def test_snapshot_wider_than_the_screen_shows_the_screens_own_part(wine, width):
    # As after a monitor gone since the capture: the snapshot is wider than
    # anything the screen shows (and than llvmpipe's largest texture, 16384),
    # and the screen shows its own part of it, stripes 64 pixels wide.
    write_picture(wine.prefix.unix_path(SNAPSHOT), width, 64, "stripes")
    program, window = start_renderer(wine)
    striped_frame(wine.screen)
    end_with_escape(wine, program)


def test_without_a_snapshot_the_squares_are_plain_colours(wine):
    assert not wine.prefix.unix_path(SNAPSHOT).exists()
    program, window = start_renderer(wine)
    shots = [lit_frame(wine.screen) for _ in range(3)]
    assert all(centre_row_transitions(s) <= 2 for s in shots)
    assert any(is_tinted(p) for s in shots for p in s.region(0, 0, s.width, s.height, step=2))
    end_with_escape(wine, program)


@pytest.mark.parametrize("keys_to", ["its window", "a window that took the keyboard"])
def test_only_escape_ends_it(wine, keys_to):
    program, window = start_renderer(wine)
    screen = wine.screen
    screen.activate(window)
    screen.xdotool("mousemove", "500", "400", "click", "1")
    screen.xdotool("mousemove", "100", "100")
    other = keys_to != "its window" and take_keyboard(wine)
    screen.hold_key("space")
    screen.hold_key("Return")
    time.sleep(1.5)
    assert program.running()
    assert screen.find_windows(RENDERER)
    if other:
        assert wine.helper_output("foreground") == (0, ["vtest keys"]), "the renderer took the keyboard back"
    # Escape ends it wherever the keyboard is.
    screen.escape_window(RENDERER, activate=not other)
    assert program.wait(15) == 0


def test_close_from_another_program_ends_it_with_code_0(wine):
    program, _ = start_renderer(wine)
    assert wine.helper("close", RENDERER) == 0
    assert program.wait(15) == 0
    wine.screen.wait_no_window(RENDERER)


def _patch(data, offset, fmt, value):
    data[offset:offset + struct.calcsize(fmt)] = struct.pack(fmt, value)


def _truncated(data):
    del data[len(data) // 2:]


HOSTILE = {
    "cut in half": _truncated,
    "width beyond any texture": lambda d: _patch(d, 18, "<i", 1 << 30),
    "pixel offset past the end": lambda d: _patch(d, 10, "<I", 0xFFFFFFF0),
    "image size of 4 GiB": lambda d: _patch(d, 34, "<I", 0xFFFFFFFF),
    "height of INT_MIN": lambda d: _patch(d, 22, "<i", -(1 << 31)),
    "32 bits per pixel": lambda d: _patch(d, 28, "<H", 32),
}


@pytest.mark.parametrize("damage", HOSTILE.keys())
def test_hostile_snapshot_gives_plain_squares_and_no_crash(wine, damage):
    path = wine.prefix.unix_path(SNAPSHOT)
    write_picture(path, 640, 480, "stripes")
    data = bytearray(path.read_bytes())
    HOSTILE[damage](data)
    path.write_bytes(bytes(data))

    program, window = start_renderer(wine)
    shot = lit_frame(wine.screen)
    assert centre_row_transitions(shot) <= 2, "a refused file must leave the squares untextured"
    assert program.running()
    end_with_escape(wine, program)


def test_reads_the_snapshot_its_argument_names(wine):
    # Where the host could not write the usual place it names the file; the usual one is then not read.
    folder = wine.prefix.unix_path("C:\\Snapshots of \u0418\u0432\u0430\u043d\\")
    folder.mkdir()
    write_picture(folder / SNAPSHOT_FILE, 1280, 1024, "stripes")
    program, window = start_renderer(wine, args=["C:\\Snapshots of \u0418\u0432\u0430\u043d\\Velmora.bmp"])
    striped_frame(wine.screen)
    end_with_escape(wine, program)
