#!/usr/bin/python3
"""Writes Norvane.ttf, the product's icon font: simple geometric glyphs at the private-use code
points that the editor's widgets draw. Deterministic output (fixed timestamps), no downloads.

    /usr/bin/python3 tools/gen_icon_font.py OUTPUT.ttf   (the system interpreter: python3-fonttools)
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS = 1000
ASCENT = 880
DESCENT = 120
ADVANCE = 1000
# A fixed creation date keeps the generated file identical from build to build.
FIXED_TIME = 0


def rect(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def hole(pen, x0, y0, x1, y1):
    """A counter-clockwise rectangle: cut out of an enclosing clockwise contour."""
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.lineTo((x1, y1))
    pen.lineTo((x0, y1))
    pen.closePath()


def polygon(pen, points):
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def circle_points(cx, cy, r, n=24, clockwise=True):
    step = -1 if clockwise else 1
    return [(round(cx + r * math.cos(step * 2 * math.pi * i / n)), round(cy + r * math.sin(step * 2 * math.pi * i / n)))
            for i in range(n)]


def disc(pen, cx, cy, r):
    polygon(pen, circle_points(cx, cy, r))


def ring(pen, cx, cy, r, width):
    polygon(pen, circle_points(cx, cy, r))
    polygon(pen, circle_points(cx, cy, r - width, clockwise=False))


def bar(pen, x0, y0, x1, y1, width):
    """A straight stroke of the given width between two points."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    polygon(pen, [(round(x0 + nx), round(y0 + ny)), (round(x1 + nx), round(y1 + ny)),
                  (round(x1 - nx), round(y1 - ny)), (round(x0 - nx), round(y0 - ny))][::-1])


def cross(pen):
    bar(pen, 200, 100, 800, 700, 120)
    bar(pen, 200, 700, 800, 100, 120)


def trash(pen):
    rect(pen, 150, 620, 850, 700)
    rect(pen, 400, 700, 600, 780)
    rect(pen, 230, 0, 770, 580)
    hole(pen, 310, 80, 690, 540)


def pencil(pen):
    polygon(pen, [(150, 50), (330, 100), (850, 620), (700, 770), (180, 250)][::-1])


def arrow(pen, up):
    """A vertical arrow over a tray: pointing up (out) or down (in)."""
    if up:
        rect(pen, 440, 200, 560, 620)
        polygon(pen, [(280, 620), (500, 880), (720, 620)])
    else:
        rect(pen, 440, 460, 560, 880)
        polygon(pen, [(720, 460), (500, 200), (280, 460)])


def tray(pen):
    rect(pen, 120, 0, 880, 80)
    rect(pen, 120, 80, 200, 360)
    rect(pen, 800, 80, 880, 360)


def folder(pen, open_sign):
    rect(pen, 100, 0, 900, 600)
    hole(pen, 180, 80, 820, 520)
    rect(pen, 100, 600, 420, 700)
    if open_sign:
        polygon(pen, [(180, 80), (820, 80), (900, 420), (260, 420)][::-1])


def heart(pen, filled):
    outline = []
    for i in range(0, 361, 12):
        t = math.radians(i)
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        outline.append((round(500 + x * 24), round(420 + y * 24)))
    outline = outline[:-1]
    polygon(pen, outline)
    if not filled:
        inner = [(round(500 + (x - 500) * 0.75), round(440 + (y - 420) * 0.75)) for x, y in outline]
        polygon(pen, inner[::-1])


def star(pen):
    points = []
    for i in range(10):
        r = 420 if i % 2 == 0 else 170
        a = math.pi / 2 - i * math.pi / 5
        points.append((round(500 + r * math.cos(a)), round(400 + r * math.sin(a))))
    polygon(pen, points)


def person(pen):
    disc(pen, 500, 600, 180)
    polygon(pen, [(180, 0), (820, 0), (720, 340), (280, 340)][::-1])


def disk(pen):
    rect(pen, 120, 0, 880, 760)
    hole(pen, 260, 80, 740, 340)
    rect(pen, 300, 480, 700, 760)


def list_lines(pen):
    for y in (120, 380, 640):
        rect(pen, 120, y, 240, y + 120)
        rect(pen, 320, y, 880, y + 120)


def wave(pen):
    heights = [120, 300, 520, 700, 420, 220, 600, 340, 160]
    for i, h in enumerate(heights):
        x = 100 + i * 95
        rect(pen, x, 400 - h // 2, x + 60, 400 + h // 2)


def triangle_down(pen):
    polygon(pen, [(180, 600), (820, 600), (500, 180)][::-1])


def triangle_right(pen):
    polygon(pen, [(300, 100), (300, 700), (780, 400)][::-1])


def info(pen):
    ring(pen, 500, 400, 440, 80)
    rect(pen, 450, 140, 550, 480)
    disc(pen, 500, 590, 60)


def dot(pen):
    disc(pen, 500, 400, 200)


def plus(pen):
    rect(pen, 440, 80, 560, 720)
    rect(pen, 180, 340, 820, 460)


def cursor(pen):
    polygon(pen, [(200, 40), (200, 860), (720, 340), (420, 340)][::-1])


def export(pen):
    tray(pen)
    arrow(pen, up=True)


def import_(pen):
    tray(pen)
    arrow(pen, up=False)


# Code point -> (glyph name, drawing). Widgets name the code points; the shapes are ours.
GLYPHS = {
    0xE900: ("factory", star),
    0xE905: ("close", cross),
    0xE908: ("dropdown", triangle_down),
    0xE90E: ("info", info),
    0xE913: ("centrevalue", dot),
    0xE97D: ("edit", pencil),
    0xE9F1: ("selectcursor", cursor),
    0xE9F2: ("folder", lambda pen: folder(pen, False)),
    0xE9FE: ("rename", pencil),
    0xEA0A: ("delete", trash),
    0xEA12: ("newbank", plus),
    0xEA16: ("sample", wave),
    0xEA1A: ("export", export),
    0xEA1B: ("import", import_),
    0xEA1C: ("saveas", disk),
    0xEA46: ("folderopen", lambda pen: folder(pen, True)),
    0xEA48: ("folderclosed", lambda pen: folder(pen, False)),
    0xEA4A: ("arrow", triangle_right),
    0xEA82: ("userbank", person),
    0xEAAC: ("heartoutline", lambda pen: heart(pen, False)),
    0xEAAD: ("heart", lambda pen: heart(pen, True)),
    0xEB2B: ("playlist", list_lines),
}


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build(path):
    order = [".notdef", "space"] + [name for name, _ in GLYPHS.values()]
    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", **{code: name for code, (name, _) in GLYPHS.items()}})
    glyphs = {".notdef": empty_glyph(), "space": empty_glyph()}
    for name, draw in GLYPHS.values():
        pen = TTGlyphPen(None)
        draw(pen)
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    metrics = {name: (ADVANCE, 0) for name in order}
    metrics["space"] = (ADVANCE // 3, 0)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    builder.setupNameTable({"familyName": "Norvane", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, usWinAscent=ASCENT, usWinDescent=DESCENT)
    builder.setupPost()
    builder.updateHead(created=FIXED_TIME, modified=FIXED_TIME)
    builder.font["head"].created = FIXED_TIME
    builder.font["head"].modified = FIXED_TIME
    builder.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gen_icon_font.py OUTPUT.ttf")
    build(sys.argv[1])
