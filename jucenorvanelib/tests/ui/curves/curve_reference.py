#!/usr/bin/env python3
"""Reference numbers for the curve views and the curve editor, computed on their own from the
rules the widgets follow (not from their code), in single precision where the widgets use it.

Writes curve_reference.txt beside this script: one line per series, "<name> <values...>".
CurveMathsTest compares the widgets' arithmetic with it to 1e-6. Rerun after changing a case here.
"""

import math
import os
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def roundf(x):
    # Half away from zero, as the C library's roundf.
    return math.floor(x + 0.5) if x >= 0 else -math.floor(-x + 0.5)


def alpha(age):
    level = f32(1.0 - f32(f32(0.01) * age))
    if level >= 1.0:
        return 255
    if level <= 0.0:
        return 0
    return round(f32(level * 255.0))  # round() is half to even


def index_of(xn, half_span):
    return int(roundf(f32(f32(xn + 1.0) * half_span)))


def age_trail(ages, last, f, half_span):
    n = len(ages)
    ages[:] = [min(a + 1, 100) for a in ages]
    if f > 50:
        direction, p = 1, f32(f - 100.0)
    elif f < -50:
        direction, p = -1, f32(f + 100.0)
    else:
        direction, p = 0, f
    new = min(max(index_of(p, half_span), 0), n - 1)
    a, b = last, new

    def clear(lo, hi):
        for i in range(lo, hi + 1):
            ages[i] = 0

    if direction == 0:
        clear(0, n - 1)
    elif a == b:
        clear(b, b)
    elif a < b and direction > 0:
        clear(a, b)
    elif a < b:
        clear(0, a - 1)
        clear(b, n - 1)
    elif direction < 0:
        clear(b, a)
    else:
        clear(a, n - 1)
        clear(0, b - 1)
    return direction, new


def add_stop(stops, position, a):
    if position <= 0:
        stops[0] = (stops[0][0], a)
        return
    at = next((k for k, s in enumerate(stops) if s[0] > position), len(stops))
    stops.insert(at, (position, a))


def trail_stops(ages, direction):
    n = len(ages)
    if direction == 0:
        return [(0.0, 255), (1.0, 255)]
    stops = [(0.0, alpha(ages[0])), (1.0, alpha(ages[-1]))]
    descending, count = False, 0
    for k in range(n - 1):
        p, q = (k, k + 1) if direction > 0 else (n - 1 - k, n - 2 - k)
        if not descending and ages[q] < ages[p]:
            add_stop(stops, f32(p / n), alpha(ages[p]))
            count, descending = 0, True
        elif descending and count >= 11 and ages[q] < ages[p]:
            add_stop(stops, f32(p / n), alpha(ages[q]))
            count = 0
        if ages[q] > ages[p]:
            add_stop(stops, f32(p / n), alpha(ages[p]))
            add_stop(stops, f32(q / n), alpha(ages[q]))
            count, descending = 0, False
        count += 1
    return stops


def next_noise(state):
    value = (state * 196314165 + 907633515) % (1 << 32)
    return value - (1 << 32) if value >= (1 << 31) else value


NOTE_CURVES = [
    ([(16, 184), (384, 16)], [0.0]),
    ([(16, 100), (120, 30), (250, 170), (384, 60)], [2.5, 0.0, -3.0]),
    ([(16, 184), (200, 184), (200, 16), (384, 100)], [1.0, -1.0, 0.5]),
]


def note_table(centres, tensions, width, height):
    """The curve's height at each of the 128 notes, 1 at the top; 0 after the last point."""
    table = [0.0] * 128
    step = f32(width / 127.0)
    for n in range(128):
        xn = float(int(f32(n * step)))
        if xn < centres[0][0]:
            table[n] = 1.0
            continue
        if xn >= centres[-1][0]:
            table[n] = 1.0
            break
        # The last point at or left of xn starts the segment, the next point ends it.
        start = max(i for i in range(len(centres) - 1) if centres[i][0] <= xn)
        (x0, y0), (x1, y1) = centres[start], centres[start + 1]
        dx, dy = f32(x1 - x0), f32(y1 - y0)
        t = f32(tensions[start])
        u = f32(f32(xn - x0) / dx)
        if t == 0:
            y = f32(y0 + f32(dy * u))
        else:
            y = f32(y0 + f32(f32(dy * f32(math.expm1(f32(t * u)))) / f32(math.expm1(t))))
        table[n] = f32(1.0 - f32(y / height))
    return table


def gap_length(gap, height, reference):
    if reference <= 0 or gap <= 0:
        return 0.0
    return float(int(f32(float(gap * height) / reference)))


def gapped_segments(centres, gap):
    """Each neighbour pair shortened by gap at both ends along its direction; none for a pair on one pixel."""
    out = []
    for (ax, ay), (bx, by) in zip(centres, centres[1:]):
        dx, dy = float(bx - ax), float(by - ay)
        length = f32(math.sqrt(f32(f32(dx * dx) + f32(dy * dy))))
        if length == 0:
            continue
        ux, uy = f32(f32(dx * gap) / length), f32(f32(dy * gap) / length)
        out.append((int(f32(ax + ux)), int(f32(ay + uy)), int(f32(bx - ux)), int(f32(by - uy))))
    return out


def velocity_x(x, width):
    return min(max(f32(roundf(f32(f32(x * 127.0) / width)) * f32(1.0 / 127.0)), 0.0), 1.0)


def velocity_y(y, height):
    return min(max(f32(roundf(f32(127.0 - f32(f32(y * 127.0) / height))) * f32(1.0 / 127.0)), 0.0), 1.0)


def marker_x(velocity, width, size):
    return int(f32(f32((width - size) * f32(velocity)) + size // 2))


def marker_y(centres, column):
    """The curve's height at the column on the segment ending at the first inner point right of it."""
    n = len(centres)
    end = next((j for j in range(1, n - 1) if centres[j][0] > column), n - 1)
    (ax, ay), (bx, by) = centres[end - 1], centres[end]
    if ax == bx:
        return float(ay)
    return f32(ay + f32(f32(f32(by - ay) * f32(column - ax)) / f32(bx - ax)))


MARKER_CURVES = [
    [(0, 150), (100, 40), (220, 90), (300, 0)],
    [(0, 150), (100, 40), (100, 80), (300, 0)],
]


def joystick_centre(w, h, s, x, y):
    # A point's centre: half a point in, then the position across the travel, Y upwards.
    half = f32(s / 2.0)
    return (int(f32(half + f32(x * f32(w - s)))), int(f32(half + f32(f32(1.0 - y) * f32(h - s)))))


def joystick_position(w, h, s, cx, cy):
    half = f32(s / 2.0)
    nx = f32(f32(cx - half) / f32(w - s)) if w > s else 0.0
    ny = f32(f32(cy - half) / f32(h - s)) if h > s else 1.0
    return (nx, f32(1.0 - ny))


def main():
    out = []

    def line(name, values):
        out.append(name + " " + " ".join(repr(float(v)) if isinstance(v, float) else str(v) for v in values))

    line("alpha", [alpha(a) for a in range(0, 101)])
    line("index33", [index_of(f32(-1.0 + k / 8.0), 16.0) for k in range(17)])
    line("quantized", [int(f32((i // int(f32(48.0 / s))) * f32(48.0 / s))) if s else i
                       for s in (16, 12, 8, 6, 4, 3, 2, 0) for i in range(48)])

    # The trail on 48 points (half span 23.5) from the load state, one stop list per update.
    ages, last = [0] * 48, 0
    for step, f in enumerate([100.5, 101.0, 0.3, 100.0, -99.2, -100.9, 99.0, 100.2, 100.9, -99.5, -99.9,
                              100.4, 100.4, 100.6, 99.1]):
        direction, last = age_trail(ages, last, f32(f), 23.5)
        line("ages%d" % step, ages)
        line("track%d" % step, [direction, last])
        stops = trail_stops(ages, direction)
        line("stops%d" % step, [v for s in stops for v in (f32(s[0]), s[1])])

    state = 0
    states = []
    for _ in range(12):
        states.append(state)
        state = next_noise(state)
    line("noise", states)

    # The range tools on 64 points (half span 31.5) over i0 = 10 .. i1 = 40.
    n, half = 64, 31.5
    curve = [f32(0.3 * math.sin(i * 0.2)) for i in range(n)]
    x0, y0, x1, y1 = f32(-0.6825), f32(0.5), f32(0.27), f32(-0.4)
    i0, i1 = index_of(x0, half), index_of(x1, half)
    line("range", [i0, i1])
    g = f32(f32(y1 - y0) / f32(half * f32(x1 - x0)))
    line("line", [f32(y0 + f32((i - i0) * g)) for i in range(i0, i1 + 1)])
    for c in (1.0, 3.7, 0.001):
        c = f32(c)
        span = i1 - i0
        scale = f32(1.0 - f32(math.exp(-c)))
        line("exp%g" % c, [f32(y1 * f32(1.0 - f32(math.exp(f32(f32(-c * (i - i0)) / span)))) / scale)
                           for i in range(i0, i1 + 1)])
    w = f32(f32(6.2831855) / (i1 - i0))
    line("sine", [f32(f32(math.sin(f32((i - i0) * w))) * y1) for i in range(i0, i1 + 1)])
    middle = f32(i0 + f32((i1 - i0) * 0.5))
    line("square", [(-y1 if i < middle else y1) for i in range(i0, i1 + 1)])
    a, state, noise = f32(y1 * f32(1e-10)), 0, []
    for _ in range(2):  # two drags continue the same sequence
        for i in range(i0, i1 + 1):
            noise.append(f32(f32(f32(state) * a) + curve[i]))
            state = next_noise(state)
    line("noisepreview", noise)
    pencil = list(curve)
    xa, ya, xb, yb = f32(0.4), f32(0.9), f32(-0.2), f32(-0.1)
    lo, hi = (xb, yb, xa, ya)[0:2], (xa, ya)
    ia, ib = index_of(xb, half), index_of(xa, half)
    gp = f32(f32(ya - yb) / f32(half * f32(xa - xb)))
    for k in range(ib - ia + 1):
        pencil[ia + k] = f32(yb + f32(k * gp))
    line("pencil", pencil)
    line("curvature", [f32(12.5 * f32(y) + 12.5) if f32(12.5 * f32(y) + 12.5) > 0 else f32(0.001)
                       for y in (-1.0, -0.5, 0.0, 0.37, 1.0)])

    for k, (centres, tensions) in enumerate(NOTE_CURVES):
        line("notetable%d" % k, note_table(centres, tensions, 400, 200))

    line("gaplength", [gap_length(g, h, r) for g, h, r in ((5, 200, 100), (5, 150, 100), (3, 100, 0), (0, 100, 100),
                                                            (7, 33, 100), (-2, 100, 100))])
    centres = [(0, 100), (50, 20), (50, 20), (130, 180), (135, 178), (200, 0)]
    line("gapped", [v for s in gapped_segments(centres, gap_length(5, 200, 100)) for v in s])
    line("velocityx", [velocity_x(x, 300) for x in range(0, 301, 7)] + [velocity_x(300, 300)])
    line("velocityy", [velocity_y(y, 150) for y in range(0, 151, 4)] + [velocity_y(150, 150)])
    line("markerx", [marker_x(v, 300, 25) for v in (0.001, 0.25, 0.5, 0.7, 1.0)])
    for k, curve in enumerate(MARKER_CURVES):
        line("markery%d" % k, [marker_y(curve, c) for c in (-10, 0, 50, 99, 100, 150, 220, 260, 300, 320)])

    # The joystick path: centres and positions of a 280 x 200 path at scale 1 (points of 80) and
    # 1.5 (120), a path no wider than its points, and the generator's draws as values.
    joystick = [(280, 200, 80), (280, 200, 120), (80, 200, 80)]
    positions = [(0.0, 0.0), (1.0, 1.0), (0.5, 0.5), (0.24, 0.76), (0.333, 0.9), (0.07, 0.61)]
    line("joystickcentre", [v for w, h, s in joystick for x, y in positions
                            for v in joystick_centre(w, h, s, f32(x), f32(y))])
    centres = [(40, 40), (240, 160), (91, 200), (0, 0), (133, 77), (280, 200)]
    line("joystickposition", [v for w, h, s in joystick for cx, cy in centres
                              for v in joystick_position(w, h, s, cx, cy)])
    draws = [0, 1, 7, 1 << 30, (1 << 31) - 1, 123456789, 2000000000]
    line("joystickrandom", [f32(d / 2147483648.0) for d in draws])

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "curve_reference.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
