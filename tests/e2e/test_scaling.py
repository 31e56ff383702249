"""The settings dialog and the preview at 125%, 150% and 200% display scaling
(120, 144 and 192 dpi, set in the prefix as Windows keeps it).

The dialog places its controls in twips, so at every scale its client area and
its controls are their twips at 1440 / dpi twips a pixel, and the pictures it
carries (the buttons' looks, the marks) grow with it. Positions here are in
twips, as the dialog gives them.
"""

import math

import pytest

from names import DIALOG, PREVIEW
from test_dialog import Dialog
from test_preview import open_box, start_preview, wait_preview
from wine_driver import SCREEN_W, save_docs_picture, save_settings, sound_file, wait_until

SCALES = pytest.mark.parametrize("dpi", [120, 144, 192], ids=["125%", "150%", "200%"])

CLIENT = (7440, 3645)
PANEL = (180, 240)
BUTTONS = {"set": (4860, 3000, 1155, 375), "cancel": (6060, 3000, 1155, 375)}
FILE_BUTTON = (420, 1740, 615, 315)       # in the panel
SOUND_FILE_MARK = (420, 1440, 195, 195)   # in the panel
SOUND_FILE_LABEL = (660, 1440, 900, 195)  # in the panel
FRAME = 60                                # the buttons' frame band
MARK_FILL = 8                             # the selected mark's blue square, pixels at 96 dpi


class Scale:
    def __init__(self, dpi):
        self.dpi, self.tpp = dpi, 1440 / dpi

    def px(self, twips):
        return math.floor(twips / self.tpp + 0.5)

    def rect(self, left, top, width, height, origin=(0, 0)):
        """A control's pixel rectangle in the client area (or in a panel at `origin`)."""
        return (origin[0] + self.px(left), origin[1] + self.px(top), self.px(width), self.px(height))

    def in_panel(self, *box):
        return self.rect(*box, origin=(self.px(PANEL[0]), self.px(PANEL[1])))


def is_outline(rgb):
    """The looks' dark-blue outline, also where stretching has blended it with its neighbours."""
    r, g, b = rgb
    return b >= r + 35 and r <= 130


def is_blue(rgb):
    return rgb[2] > rgb[0] + 60


def is_text(rgb):
    return max(rgb) < 120 and max(rgb) - min(rgb) < 30


def outline_gaps(dialog, shot, rect, depth):
    """Places along each side of a button where no outline pixel lies within
    `depth` pixels of its edge."""
    x, y, w, h = rect
    sides = {
        "top": [[(x + i, y + d) for d in range(depth)] for i in range(depth, w - depth)],
        "bottom": [[(x + i, y + h - 1 - d) for d in range(depth)] for i in range(depth, w - depth)],
        "left": [[(x + d, y + j) for d in range(depth)] for j in range(depth, h - depth)],
        "right": [[(x + w - 1 - d, y + j) for d in range(depth)] for j in range(depth, h - depth)],
    }
    return [(side, n) for side, places in sides.items() for n, across in enumerate(places)
            if not any(is_outline(dialog.pixel(px, py, shot)) for px, py in across)]


def text_outside_face(dialog, shot, rect, band):
    """Caption pixels of a button, and those of them that lie outside its face."""
    x, y, w, h = rect
    text = [(i, j) for j in range(h) for i in range(w) if is_text(dialog.pixel(x + i, y + j, shot))]
    outside = [(i, j) for i, j in text if not (band <= i < w - band and band <= j < h - band)]
    return text, outside


@SCALES
def test_the_dialog_draws_whole(wine, dpi):
    scale = Scale(dpi)
    wine.prefix.set_dpi(wine.screen, dpi)
    save_settings(wine, 1, 7, sound_file(wine, "song.mp3"))
    dialog = Dialog(wine)
    assert (dialog.width, dialog.height) == tuple(map(scale.px, CLIENT)), "the client area follows the twips"
    assert abs(dialog.left + dialog.width // 2 - SCREEN_W // 2) <= 4, "centred across"
    rc, texts = wine.helper_output("texts", DIALOG)
    assert rc == 0 and "7" in texts, texts  # the repeat box
    if dpi == 144:  # the README's picture, from the dialog as it opened; kept for after the checks
        wine.screen.screenshot(wine.workdir / "dialog-150.png")

    # A press on "MP3、WAV", where the scale puts it, chooses the sound file and
    # enables "...": then all three buttons show a look with the outline.
    lx, ly, _, lh = scale.in_panel(*SOUND_FILE_LABEL)
    dialog.press(lx + scale.px(150), ly + lh // 2)

    def mark_fill():  # blue pixels across the middle of the mark
        x, y, w, h = scale.in_panel(*SOUND_FILE_MARK)
        return sum(1 for i in range(w) if is_blue(dialog.pixel(x + i, y + h // 2)))
    fill = wait_until(mark_fill, 5, what="the sound file's mark selected")
    assert abs(fill - MARK_FILL * dpi / 96) <= 1.5, f"the mark grows with the scale: {fill} pixels"

    wine.screen.xdotool("mousemove", *dialog.at(dialog.width // 2, 5))  # off the buttons
    buttons = {name: scale.rect(*box) for name, box in BUTTONS.items()}
    buttons["file"] = scale.in_panel(*FILE_BUTTON)
    band = scale.px(FRAME)
    # Each button paints itself, "..." once it is enabled: the picture is one
    # in which they have, or the last one taken.
    shot = wine.screen.screenshot_once(
        lambda shot: not any(outline_gaps(dialog, shot, rect, band) for rect in buttons.values()),
        save_as=wine.workdir / f"dialog-{dpi}.png")
    for name, rect in buttons.items():
        x, y, w, h = rect
        assert x + w <= dialog.width and y + h <= dialog.height, f"{name} lies inside the dialog"
        assert outline_gaps(dialog, shot, rect, band) == [], f"the outline of {name} runs along every side"
        text, outside = text_outside_face(dialog, shot, rect, band)
        assert text and not outside, f"the caption of {name} lies on its face"
    wine.helper("close", DIALOG)
    dialog.ends()
    if dpi == 144:
        save_docs_picture("dialog-150.png", [[(wine.workdir / "dialog-150.png",
                                               f"{dialog.width + 16}x{dialog.height + 40}+"
                                               f"{dialog.left - 8}+{dialog.top - 32}")]], scale=1)


@SCALES
def test_the_preview_fills_a_box_of_the_scale(wine, dpi):
    wine.prefix.set_dpi(wine.screen, dpi)
    # The box a display-properties dialog at that scale gives the preview.
    width, height = 152 * dpi // 96, 112 * dpi // 96
    box, handle = open_box(wine, width, height)
    host = start_preview(wine, handle)
    assert wait_preview(box) == (PREVIEW, 0, 0, width, height, True)
    box.say("destroy")
    assert box.line() == "destroyed"
    assert host.wait(15) == 0
