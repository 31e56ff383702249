"""Preview mode: the still inside a preview box that another program made.

Wine does not show another process's drawing inside the box, so these tests
check what the box's owner can see: the child window, its title, place and
size, and that the host ends when the box goes. The still's pixels are checked
by the unit tests, on the picture the host carries.
"""

import pytest

from wine_driver import wait_until

TITLE = "Preview Window"


def open_box(wine, width, height):
    box = wine.start_helper("box", str(width), str(height), talk=True)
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
        return [c for c in children(box) if c[0] == TITLE and c[3] and c[4]]
    return wait_until(found, 20, interval=0.3, what="the preview window in the box")[0]


def start_preview(wine, handle):
    # No renderer installed: preview mode neither needs it nor looks for it.
    wine.install("Velmora.scr")
    return wine.start(wine.install_dir / "Velmora.scr", "/p", handle)


@pytest.mark.win32
@pytest.mark.parametrize("width,height", [(152, 112), (320, 240)], ids=["the usual box", "a larger box"])
def test_preview_fills_the_box_and_ends_when_the_box_is_destroyed(wine, width, height):
    box, handle = open_box(wine, width, height)
    host = start_preview(wine, handle)
    assert wait_preview(box) == (TITLE, 0, 0, width, height, True)
    assert not wine.screen.find_windows("Velmora"), "no message box: the renderer is not looked for"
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
    wine.install("Velmora.scr")
    assert wine.start(wine.install_dir / "Velmora.scr", "/p").wait(15) == 0
