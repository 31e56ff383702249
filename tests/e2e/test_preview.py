"""Preview mode: the still inside a preview box that another program made.

Wine does not show another process's drawing inside the box, so these tests
check what the box's owner can see: the child window, its title, place and
size, and that the host ends when the box goes. The still's pixels are checked
by the unit tests, on the picture the host carries.
"""

import re

import pytest

from names import HOST_FILE, MESSAGE, PREVIEW
from wine_driver import RELAYED, record_calls, relayed_calls, wait_until


def open_box(wine, width, height, *awareness):
    box = wine.start_helper("box", str(width), str(height), *awareness, talk=True)
    handle = box.line()
    return box, handle


def children(box):
    box.say("children")
    lines = []
    while (line := box.line()) != "end":
        title, left, top, width, height, is_child = line.split("|")
        lines.append((title, int(left), int(top), int(width), int(height), is_child == "1"))
    return lines


def wait_preview(box):
    """The preview window once it has been sized to the box (it is made with no size)."""
    def found():
        return [c for c in children(box) if c[0] == PREVIEW and c[3] and c[4]]
    return wait_until(found, 20, interval=0.3, what="the preview window in the box")[0]


def start_preview(wine, handle):
    # No renderer installed: preview mode neither needs it nor looks for it.
    wine.install(HOST_FILE)
    return wine.start(wine.install_dir / HOST_FILE, "/p", handle)


@pytest.mark.win32
@pytest.mark.parametrize("width,height", [(152, 112), (320, 240)], ids=["the usual box", "a larger box"])
def test_preview_fills_the_box_and_ends_when_the_box_is_destroyed(wine, width, height):
    box, handle = open_box(wine, width, height)
    host = start_preview(wine, handle)
    assert wait_preview(box) == (PREVIEW, 0, 0, width, height, True)
    assert not wine.screen.find_windows(MESSAGE), "no message box: the renderer is not looked for"
    assert host.running()

    box.say("destroy")
    assert box.line() == "destroyed"
    assert host.wait(15) == 0


def test_preview_ends_when_the_box_owner_is_killed(wine):
    box, handle = open_box(wine, 152, 112)
    host = start_preview(wine, handle)
    wait_preview(box)
    box.kill()
    assert host.wait(15) == 0


def test_preview_without_a_box_ends(wine):
    wine.install(HOST_FILE)
    assert wine.start(wine.install_dir / HOST_FILE, "/p").wait(15) == 0


def awareness_at_creation(calls, title):
    """The DPI awareness of the thread that made the window `title`, as it was
    last set before (None: as the thread began), and the one it began with."""
    now, began = {}, {}
    set_call = re.compile(r"Call user32\.SetThreadDpiAwarenessContext\(([0-9a-f]+)\)")
    set_return = re.compile(r"Ret  user32\.SetThreadDpiAwarenessContext\(\) retval=([0-9a-f]+)")
    for _, thread, call in calls:
        if m := set_call.match(call):
            now[thread] = int(m.group(1), 16)
        elif (m := set_return.match(call)) and thread not in began:
            began[thread] = int(m.group(1), 16)
        elif call.startswith("Call user32.CreateWindowExW(") and f'L"{title}"' in call:
            return now.get(thread), began.get(thread)
    raise AssertionError(f"no window {title!r} was made")


def box_awareness(calls, box):
    """The awareness the host was told the box has."""
    asked = re.compile(rf"Call user32\.GetWindowDpiAwarenessContext\(0*{box:x}\)")
    told = re.compile(r"Ret  user32\.GetWindowDpiAwarenessContext\(\) retval=([0-9a-f]+)")
    asking = set()
    for _, thread, call in calls:
        if asked.match(call):
            asking.add(thread)
        elif thread in asking and (m := told.match(call)):
            return int(m.group(1), 16)
    raise AssertionError("the box's awareness was never asked for")


def test_the_preview_is_made_under_the_awareness_of_a_box_of_another(wine):
    # Windows refuses a child of another DPI awareness into another process's
    # box; Wine takes it and then reports the box's for it. What the window
    # was made under is read from Wine's record of the host's calls.
    record_calls(wine, "user32.GetWindowDpiAwarenessContext", "user32.SetThreadDpiAwarenessContext",
                 "user32.CreateWindowExW")
    box, handle = open_box(wine, 152, 112, "unaware")
    wine.install(HOST_FILE)
    host = wine.start(wine.install_dir / HOST_FILE, "/p", handle, debug=RELAYED)
    wait_preview(box)
    box.say("destroy")
    assert box.line() == "destroyed"
    assert host.wait(15) == 0

    calls = relayed_calls(host)
    told = box_awareness(calls, int(handle))
    made, own = awareness_at_creation(calls, PREVIEW)
    assert own is not None and own != told, f"the box ({told:#x}) is of the host's own awareness ({own})"
    assert made == told, f"the preview was made under the awareness {made and hex(made)}, its box has {told:#x}"
