#!/usr/bin/env python3
"""Draw Velmora's small artwork and write it beside this script.

Writes, relative to this folder:
  button/normal.bmp, highlight.bmp, highlight_select.bmp, selected.bmp,
  pressed.bmp, disable.bmp   64x25 24-bit looks of the owner-drawn button
  mark_off.bmp, mark_on.bmp  12x12 24-bit selection marks
  velmora.ico                32x32 256-colour program/dialog icon
  hand.cur                   32x32 two-colour hand pointer for the link

Only the standard library is used and every picture is computed, so the
output is byte-for-byte the same on each run.  To regenerate the pictures:

    python3 assets/make_art.py
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# --------------------------------------------------------------------------
# Shared helpers
# --------------------------------------------------------------------------


def mix(a, b, t):
    """Linear blend of two RGB colours, t = 0 gives a, t = 1 gives b."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp_rgb(c):
    return tuple(max(0, min(255, int(round(v)))) for v in c)


def write_file(rel, data):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return rel


def bmp_bytes(rows):
    """Plain 24-bit BI_RGB bitmap; rows are top-first lists of RGB tuples.

    The file is stored bottom row first (positive height), each row padded
    to a multiple of four bytes, pixels right after the two headers.
    """
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for c in row:
            r, g, b = clamp_rgb(c)
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0,
                       len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def mask_bytes(bits):
    """1-bit rows (top-first lists of 0/1), bottom-up, padded to 4 bytes."""
    width = len(bits[0])
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(bits):
        line = bytearray(stride)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def icon_bytes(kind, palette, xor, and_mask, hotspot=None):
    """A one-image .ico (kind 1) or .cur (kind 2).

    palette is a list of RGB tuples (2 or 256 entries); xor is top-first
    rows of palette indices; and_mask is top-first rows, 1 = transparent.
    A cursor's directory entry carries the hot spot where an icon keeps
    planes and bit count.
    """
    height, width = len(xor), len(xor[0])
    bpp = {2: 1, 256: 8}[len(palette)]
    if bpp == 8:
        stride = (width + 3) & ~3
        xor_data = bytearray()
        for row in reversed(xor):
            xor_data += bytes(row) + bytes(stride - width)
        xor_data = bytes(xor_data)
    else:
        xor_data = mask_bytes(xor)
    and_data = mask_bytes(and_mask)
    size_image = len(xor_data) + len(and_data)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bpp, 0,
                       size_image, 0, 0, 0, 0)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    image = info + pal + xor_data + and_data
    colour_count = 0 if len(palette) >= 256 else len(palette)
    if kind == 2:
        field1, field2 = hotspot
    else:
        field1, field2 = 1, bpp
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, colour_count,
                        0, field1, field2, len(image), 6 + 16)
    return directory + entry + image


def in_round_rect(x, y, x0, y0, x1, y1, r):
    """Whether point (x, y) lies in the rectangle [x0,x1]x[y0,y1] whose
    corners are rounded with radius r."""
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


# --------------------------------------------------------------------------
# Button looks
# --------------------------------------------------------------------------
#
# The program only shows the outer 4-pixel band of a look: it copies the
# 4x4 corners and stretches the edge strips between them.  So each look is
# described by four edge profiles (colour by depth 0..3 from that edge) and
# a face colour; the corners round the profiles off along a quarter circle,
# and every strip pixel depends only on its depth, which keeps stretching
# seamless.

BTN_W, BTN_H = 64, 25
CORNER = 4

BEIGE = (236, 233, 216)          # dialog background the button sits on
OUTLINE = (0, 60, 116)           # dark blue frame of an enabled button
FACE = (250, 250, 247)           # near-white face (never shown, but sane)


def rounded_frame(top, bottom, left, right, face, corner=CORNER,
                  radius=3.5):
    """Rows of a button look built from four depth profiles.

    Each profile lists the colours at depth 0..3 from its edge.  Inside the
    corners the depth is measured from a quarter circle centred `radius`
    pixels in, blended between neighbouring depths for a soft curve, and
    the top/bottom and side profiles are mixed by the angle.  The circle's
    centre lies on the corner's inner row and column, so those match the
    strips they touch exactly.
    """
    def along(profile, t):
        ext = list(profile) + [face]
        k = math.floor(t)
        f = t - k
        lo = ext[max(0, min(k, len(ext) - 1))]
        hi = ext[max(0, min(k + 1, len(ext) - 1))]
        return mix(lo, hi, f)

    rows = []
    for y in range(BTN_H):
        row = []
        for x in range(BTN_W):
            dl, dr = x, BTN_W - 1 - x
            dt, db = y, BTN_H - 1 - y
            dx, dy = min(dl, dr), min(dt, db)
            horiz = top if dt <= db else bottom
            vert = left if dl <= dr else right
            if dx < corner and dy < corner:
                ox = max(0.0, radius - (dx + 0.5))
                oy = max(0.0, radius - (dy + 0.5))
                depth = radius - math.hypot(ox, oy)
                w = oy * oy / (ox * ox + oy * oy) if ox or oy else 0.5
                c = mix(along(vert, depth - 0.5), along(horiz, depth - 0.5), w)
            elif dy < corner:
                c = horiz[dy]
            elif dx < corner:
                c = vert[dx]
            else:
                c = face
            row.append(clamp_rgb(c))
        rows.append(row)
    return rows


def look_normal():
    # White rim with a light grey shade along the bottom and right.
    return rounded_frame(
        top=[BEIGE, OUTLINE, (255, 255, 255), (252, 252, 250)],
        bottom=[BEIGE, OUTLINE, (214, 208, 188), (230, 227, 214)],
        left=[BEIGE, OUTLINE, (255, 255, 255), (250, 250, 246)],
        right=[BEIGE, OUTLINE, (232, 229, 216), (242, 241, 234)],
        face=FACE)


def look_highlight():
    # Amber band: pale yellow on top, deep orange below; the stretched
    # side strips carry a single mid amber so every row is the same.
    side = [BEIGE, OUTLINE, (248, 179, 48), (251, 205, 112)]
    return rounded_frame(
        top=[BEIGE, OUTLINE, (255, 240, 207), (253, 216, 137)],
        bottom=[BEIGE, OUTLINE, (229, 151, 0), (240, 172, 40)],
        left=side, right=side, face=FACE)


def look_selected():
    side = [BEIGE, OUTLINE, (137, 173, 228), (172, 200, 240)]
    return rounded_frame(
        top=[BEIGE, OUTLINE, (206, 231, 255), (188, 212, 246)],
        bottom=[BEIGE, OUTLINE, (105, 130, 238), (130, 160, 236)],
        left=side, right=side, face=FACE)


def look_pressed():
    # Outline one pixel further in, grey rim darkest under the top edge.
    return rounded_frame(
        top=[BEIGE, BEIGE, OUTLINE, (160, 158, 146)],
        bottom=[BEIGE, BEIGE, OUTLINE, (228, 226, 216)],
        left=[BEIGE, BEIGE, OUTLINE, (190, 188, 176)],
        right=[BEIGE, BEIGE, OUTLINE, (228, 226, 216)],
        face=(234, 232, 222))


def look_disable():
    grey = (201, 199, 186)
    pale = (245, 244, 234)
    edge = [BEIGE, grey, pale, pale]
    return rounded_frame(top=edge, bottom=edge, left=edge, right=edge,
                         face=pale)


# --------------------------------------------------------------------------
# Selection marks
# --------------------------------------------------------------------------

MARK = 12
MARK_FRAME = (128, 128, 128)
MARK_INSIDE = (250, 250, 250)
MARK_FILL = (0, 70, 200)


def mark(filled):
    rows = []
    for y in range(MARK):
        row = []
        for x in range(MARK):
            depth = min(x, y, MARK - 1 - x, MARK - 1 - y)
            if depth == 0:
                row.append(MARK_FRAME)
            elif filled and depth >= 2:
                row.append(MARK_FILL)
            else:
                row.append(MARK_INSIDE)
        rows.append(row)
    return rows


# --------------------------------------------------------------------------
# Program icon
# --------------------------------------------------------------------------
#
# A small monitor whose black screen shows four tinted, tilted squares
# fanning out from its centre, each larger and turned further than the
# last, the way the saver grows them out of the middle of the desktop.

ICON = 32
SCREEN = (3.5, 5.5, 28.5, 22.5)
TILES = [  # centre x, centre y, half side, angle in degrees, tint
    (16.6, 14.2, 7.0, -24, (250, 182, 40)),
    (16.3, 14.1, 5.4, -2, (64, 118, 245)),
    (16.1, 14.0, 3.9, 20, (70, 205, 90)),
    (16.0, 14.0, 2.4, 42, (235, 64, 52)),
]


def icon_sample(x, y):
    """Colour of the emblem at point (x, y), or None outside it."""
    if in_round_rect(x, y, 9.0, 27.6, 23.0, 30.4, 1.2):       # stand foot
        return mix((96, 100, 112), (54, 57, 66), (y - 27.6) / 2.8)
    if 13.5 <= x <= 18.5 and 25.0 <= y <= 28.0:                # stand neck
        return (46, 49, 57)
    if not in_round_rect(x, y, 0.6, 2.6, 31.4, 25.6, 3.2):
        return None
    sx0, sy0, sx1, sy1 = SCREEN
    if not (sx0 <= x <= sx1 and sy0 <= y <= sy1):              # bezel
        shade = mix((92, 97, 110), (40, 42, 50), (y - 2.6) / 23.0)
        if not in_round_rect(x, y, 1.4, 3.4, 30.6, 24.8, 2.6):
            shade = mix(shade, (20, 21, 26), 0.6)             # dark rim
        return shade
    c = (0, 0, 0)
    for cx, cy, half, angle, tint in TILES:
        a = math.radians(angle)
        u = (x - cx) * math.cos(a) + (y - cy) * math.sin(a)
        v = -(x - cx) * math.sin(a) + (y - cy) * math.cos(a)
        d = max(abs(u), abs(v))
        if d <= half:
            if d > half - 0.8:      # bright rim makes each tile readable
                c = mix(c, mix(tint, (255, 255, 255), 0.35), 0.9)
            else:
                c = mix(c, tint, 0.7)
    return c


def median_cut(colours, count):
    """Reduce a {colour: pixels} histogram to at most `count` colours."""
    boxes = [sorted(colours)]
    while len(boxes) < count:
        best, best_span, best_ch = None, 0, 0
        for i, box in enumerate(boxes):
            for ch in range(3):
                span = max(c[ch] for c in box) - min(c[ch] for c in box)
                if span > best_span:
                    best, best_span, best_ch = i, span, ch
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda c: (c[best_ch], c))
        half = len(box) // 2
        boxes[best:best] = [box[:half], box[half:]]
    palette = []
    for box in boxes:
        total = sum(colours[c] for c in box)
        palette.append(clamp_rgb(tuple(
            sum(c[ch] * colours[c] for c in box) / total for ch in range(3))))
    return palette


def program_icon():
    """Supersampled emblem reduced to a 256-entry palette plus AND mask."""
    n = 4
    pixels, mask = [], []
    for y in range(ICON):
        prow, mrow = [], []
        for x in range(ICON):
            hits = []
            for sy in range(n):
                for sx in range(n):
                    c = icon_sample(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                    if c is not None:
                        hits.append(c)
            if len(hits) * 2 >= n * n:
                avg = tuple(sum(h[i] for h in hits) / len(hits)
                            for i in range(3))
                prow.append(clamp_rgb(avg))
                mrow.append(0)
            else:
                prow.append(None)
                mrow.append(1)
        pixels.append(prow)
        mask.append(mrow)

    histogram = {}
    for row in pixels:
        for c in row:
            if c is not None:
                histogram[c] = histogram.get(c, 0) + 1
    # Entry 0 stays black: transparent pixels use it so XOR leaves the
    # screen untouched.
    palette = [(0, 0, 0)] + median_cut(histogram, 255)
    palette += [(0, 0, 0)] * (256 - len(palette))

    def nearest(c):
        return min(range(1, 256), key=lambda i: sum(
            (palette[i][ch] - c[ch]) ** 2 for ch in range(3)))

    lookup = {c: nearest(c) for c in sorted(histogram)}
    xor = [[0 if c is None else lookup[c] for c in row] for row in pixels]
    return palette, xor, mask


# --------------------------------------------------------------------------
# Hand pointer
# --------------------------------------------------------------------------

HAND_HOTSPOT = (12, 10)   # tip of the raised index finger


def hand_cursor():
    """Black-outlined white hand, index finger up; the rest transparent."""
    size = 32
    inside = [[False] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, round_top=False, round_bottom=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                corner_x = x in (x0, x1)
                if (round_top and y == y0 and corner_x) or \
                   (round_bottom and y == y1 and corner_x):
                    continue
                inside[y][x] = True

    fill(10, 10, 14, 21, round_top=True)     # index finger
    fill(14, 15, 18, 21, round_top=True)     # middle finger
    fill(18, 16, 22, 21, round_top=True)     # ring finger
    fill(22, 18, 25, 22, round_top=True)     # little finger
    fill(6, 19, 10, 23, round_top=True)      # thumb
    fill(7, 22, 11, 24)                      # thumb into the palm
    fill(10, 20, 25, 27, round_bottom=True)  # palm
    fill(12, 26, 23, 31)                     # wrist

    def outside(x, y):
        return not (0 <= x < size and 0 <= y < size) or not inside[y][x]

    black = [[inside[y][x] and any(outside(x + dx, y + dy) for dx, dy in
                                   ((1, 0), (-1, 0), (0, 1), (0, -1)))
              for x in range(size)] for y in range(size)]
    # Creases between the fingers and along the thumb.
    for x, y0, y1 in ((14, 15, 20), (18, 16, 20), (22, 18, 20), (10, 19, 21)):
        for y in range(y0, y1 + 1):
            black[y][x] = True

    xor = [[1 if inside[y][x] and not black[y][x] else 0
            for x in range(size)] for y in range(size)]
    and_mask = [[0 if inside[y][x] else 1 for x in range(size)]
                for y in range(size)]
    palette = [(0, 0, 0), (255, 255, 255)]
    return palette, xor, and_mask


# --------------------------------------------------------------------------


def main():
    written = []
    highlight = look_highlight()
    looks = [
        ("normal", look_normal()),
        ("highlight", highlight),
        ("highlight_select", highlight),   # same look by design
        ("selected", look_selected()),
        ("pressed", look_pressed()),
        ("disable", look_disable()),
    ]
    for name, rows in looks:
        written.append(write_file("button/%s.bmp" % name, bmp_bytes(rows)))
    written.append(write_file("mark_off.bmp", bmp_bytes(mark(False))))
    written.append(write_file("mark_on.bmp", bmp_bytes(mark(True))))
    palette, xor, and_mask = program_icon()
    written.append(write_file("velmora.ico",
                              icon_bytes(1, palette, xor, and_mask)))
    palette, xor, and_mask = hand_cursor()
    written.append(write_file("hand.cur", icon_bytes(
        2, palette, xor, and_mask, hotspot=HAND_HOTSPOT)))
    for rel in written:
        print(os.path.join(os.path.basename(HERE), rel))


if __name__ == "__main__":
    main()
