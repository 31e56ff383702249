"""Our owner-drawn button under Wine, on the test helper's form "vtest buttons".

The form holds "One" and "Two" side by side and "Off" (disabled) below; the
helper prints "click N" for each Click. A person's mouse and keys come from
xdotool; every look is checked by its pixels in a screenshot.
"""

import pytest

from wine_driver import DriverError, ROOT, save_docs_picture, wait_until

TITLE = "vtest buttons"
# Client positions of the buttons, 77 x 25 pixels each.
ONE, TWO, OFF = (20, 20), (120, 20), (20, 60)
W, H = 77, 25

OUTLINE_BLUE = (0, 60, 116)
LOOK_BAND = {  # the frame pixel two rows in from the top, by look
    "Normal": (255, 255, 255), "HighLight": (255, 240, 207), "Selected": (206, 231, 255),
    "Pressed": OUTLINE_BLUE,
}


def close(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Buttons:
    def __init__(self, wine):
        self.screen = wine.screen
        self.program = wine.start_helper("buttons", talk=True)
        self.window = self.screen.wait_window(TITLE)
        self.left, self.top, _, _ = self.screen.geometry(self.window)
        self.screen.activate(self.window)

    def at(self, button, dx, dy):
        return self.left + button[0] + dx, self.top + button[1] + dy

    def pixel(self, shot, button, dx, dy):
        return shot.pixel(*self.at(button, dx, dy))

    def look(self, button, shot=None):
        """The look a button shows, told from its frame and its face."""
        shot = shot or self.screen.screenshot()
        outline = self.pixel(shot, button, W // 2, 1)
        band = self.pixel(shot, button, W // 2, 2)
        if not close(outline, OUTLINE_BLUE):
            if close(band, OUTLINE_BLUE):
                return "Pressed"
            return "Disable" if close(outline, (201, 199, 186)) else None
        for name, colour in LOOK_BAND.items():
            if name != "Pressed" and close(band, colour):
                return name
        return None

    def wait_drawn(self):
        """Each button paints itself once the form shows: until every one shows a look."""
        def drawn():
            shot = self.screen.screenshot()
            return all(self.look(button, shot) for button in (ONE, TWO, OFF))
        wait_until(drawn, 5, what="every button drawn")

    def wait_look(self, button, name, timeout=5):
        return wait_until(lambda: self.look(button) == name, timeout,
                          what=f"the look {name}")

    def face_top_and_bottom(self, button):
        shot = self.screen.screenshot()
        return self.pixel(shot, button, W // 2, 5), self.pixel(shot, button, W // 2, H - 6)

    def move(self, button, dx=W // 2, dy=H // 2):
        self.screen.xdotool("mousemove", *map(str, self.at(button, dx, dy)))

    def away(self):
        self.screen.xdotool("mousemove", str(self.left + 250), str(self.top + 90))

    def no_line(self, seconds=1.0):
        try:
            line = self.program.line(timeout=seconds)
        except DriverError:
            return True
        raise AssertionError(f"unexpected output {line!r}")


@pytest.fixture
def buttons(wine):
    b = Buttons(wine)
    b.away()
    b.wait_drawn()
    # The form gives the first button the focus when it shows.
    b.wait_look(ONE, "Selected")
    return b


def test_normal_look_has_a_white_top_and_a_tinted_bottom(buttons):
    top, bottom = buttons.face_top_and_bottom(TWO)
    assert min(top) >= 240, top
    assert bottom[2] > bottom[0] + 8 and max(bottom) < 235, bottom  # the lavender tint
    assert buttons.look(TWO) == "Normal"
    assert buttons.look(OFF) == "Disable"


def test_hover_press_release_and_leave(buttons, wine):
    buttons.move(TWO)
    buttons.wait_look(TWO, "HighLight")
    top, bottom = buttons.face_top_and_bottom(TWO)
    assert sum(top) < sum(bottom), "hovering turns the face: the tint on top"
    buttons.screen.screenshot(wine.workdir / "hover.png")

    buttons.screen.xdotool("mousedown", "1")
    buttons.wait_look(TWO, "Pressed")
    buttons.screen.screenshot(wine.workdir / "pressed.png")
    buttons.screen.xdotool("mouseup", "1")
    assert buttons.program.line() == "click 1"
    buttons.no_line()

    # The click gave it the focus: leaving shows Selected after the next tick.
    buttons.away()
    buttons.wait_look(TWO, "Selected")
    buttons.screen.screenshot(wine.workdir / "selected.png")

    # A button without the focus goes back to Normal once the pointer has left.
    assert buttons.look(ONE) == "Normal"
    buttons.move(ONE)
    buttons.wait_look(ONE, "HighLight")
    buttons.away()
    buttons.wait_look(ONE, "Normal")
    assert buttons.look(TWO) == "Selected"

    looks = ROOT / "assets" / "button"
    crop = f"{W + 8}x{H + 8}+{buttons.left + TWO[0] - 4}+{buttons.top + TWO[1] - 4}"
    save_docs_picture("button.png", [
        [(looks / f"{name}.bmp", None) for name in
         ("normal", "highlight", "highlight_select", "selected", "pressed", "disable")],
        [(wine.workdir / f"{shot}.png", crop) for shot in ("hover", "pressed", "selected")],
    ], scale=3)


def test_a_disabled_button_ignores_clicks(buttons):
    buttons.move(OFF)
    buttons.screen.xdotool("click", "1")
    buttons.no_line()
    assert buttons.look(OFF) == "Disable"


def test_a_right_button_click_clicks_and_the_keyboard_does_not(buttons):
    buttons.move(TWO)
    buttons.wait_look(TWO, "HighLight")
    buttons.screen.xdotool("click", "3")
    assert buttons.program.line() == "click 1"
    assert buttons.look(TWO) == "HighLight", "its press drew nothing"

    # Give One the focus with a click, then try the keys.
    buttons.move(ONE)
    buttons.screen.xdotool("click", "1")
    assert buttons.program.line() == "click 0"
    for key in ("Return", "space", "KP_Enter"):
        buttons.screen.xdotool("key", key)
    buttons.no_line()


def test_tab_moves_the_focus_in_order(buttons):
    buttons.screen.xdotool("key", "Tab")  # from One, which the form focused, to Two
    buttons.wait_look(TWO, "Selected")
    assert buttons.look(ONE) == "Normal"
    buttons.screen.xdotool("key", "shift+Tab")
    buttons.wait_look(ONE, "Selected")
