#!/usr/bin/env python3
"""Writes the editor's knob art: image strips of one PNG file per frame, drawn here so that no art
comes from elsewhere.

Usage: gen_knob_strip.py OUTPUT_FOLDER

Writes OUTPUT_FOLDER/images/knob/knob1.png ... knobN.png (a unipolar knob: its value arc starts at
the left stop) and OUTPUT_FOLDER/images/knob/bipolar1.png ... (its arc starts at the top, for
amounts and tunings whose centre is zero). Frame k shows the value (k - 1) / (N - 1). The GUI
description names the strips "images/knob/knob.png" and "images/knob/bipolar.png" with image-nb N.

The drawing is computed per pixel with 4 x 4 supersampling; only the standard library is used
(zlib and struct for the PNG files).
"""

import math
import os
import struct
import sys
import zlib

FRAMES = 64
SIZE = 40
SUPERSAMPLE = 4
SWEEP = math.radians(270.0)  # from 7:30 to 4:30 o'clock
START = math.radians(225.0)  # the left stop, measured anticlockwise from 3 o'clock

TRACK = (0x3A, 0x40, 0x48, 255)
ARC = (0x4F, 0xC3, 0xF7, 255)
BODY_OUTER = (0x23, 0x27, 0x2D, 255)
BODY_INNER = (0x30, 0x36, 0x3E, 255)
POINTER = (0xEC, 0xEF, 0xF1, 255)


def png(width, height, rows):
    """A PNG file of RGBA rows (lists of (r, g, b, a))."""
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def angle_of(value):
    """Screen angle (anticlockwise from 3 o'clock) of a value in 0..1."""
    return START - SWEEP * value


def within_arc(theta, a_from, a_to):
    """Whether theta lies on the clockwise sweep from a_from to a_to (a_from >= a_to)."""
    lo, hi = min(a_from, a_to), max(a_from, a_to)
    t = theta
    while t < lo:
        t += 2 * math.pi
    while t > lo + 2 * math.pi:
        t -= 2 * math.pi
    return lo <= t <= hi


def sample(x, y, value, bipolar):
    """The colour at one point of the knob, or None outside it."""
    c = SIZE / 2.0
    dx, dy = x - c, c - y
    r = math.hypot(dx, dy)
    theta = math.atan2(dy, dx)
    outer = SIZE / 2.0 - 1.0
    ring_in = outer - 3.5
    body = ring_in - 2.5
    if ring_in <= r <= outer:
        if within_arc(theta, angle_of(0.0), angle_of(1.0)):
            origin = 0.5 if bipolar else 0.0
            if abs(value - origin) > 1e-6 and within_arc(theta, angle_of(min(origin, value)),
                                                         angle_of(max(origin, value))):
                return ARC
            return TRACK
        return None
    if r <= body:
        # The pointer: a short bar from near the centre to the body's rim at the value's angle.
        a = angle_of(value)
        ux, uy = math.cos(a), math.sin(a)
        along = dx * ux + dy * uy
        across = abs(-dx * uy + dy * ux)
        if body * 0.35 <= along <= body - 1.5 and across <= 1.3:
            return POINTER
        t = r / body
        return tuple(int(BODY_INNER[i] + (BODY_OUTER[i] - BODY_INNER[i]) * t * t) for i in range(3)) + (255,)
    return None


def frame(value, bipolar):
    rows = []
    step = 1.0 / SUPERSAMPLE
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    colour = sample(px + (sx + 0.5) * step, py + (sy + 0.5) * step, value, bipolar)
                    if colour is not None:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1.0
            n = SUPERSAMPLE * SUPERSAMPLE
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(255 * acc[3] / n)),))
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    folder = os.path.join(argv[0], "images", "knob")
    os.makedirs(folder, exist_ok=True)
    for stem, bipolar in (("knob", False), ("bipolar", True)):
        for k in range(FRAMES):
            with open(os.path.join(folder, "%s%d.png" % (stem, k + 1)), "wb") as out:
                out.write(frame(k / (FRAMES - 1), bipolar))


if __name__ == "__main__":
    main(sys.argv[1:])
