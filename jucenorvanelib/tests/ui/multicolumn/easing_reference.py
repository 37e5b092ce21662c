#!/usr/bin/env python3
"""Reference values of the 31 easing curves, computed on their own from the curves' formulas (not
from the widget code), rounding every step to single precision as the widgets compute them.

Writes easing_reference.txt beside this script: one line per curve, "<index> <values...>", the
values at t = 0, 0.01, ..., 1 (t itself rounded to single precision). EasingReferenceTest compares
the shared ApplyEasing with it to 1e-6. Rerun after changing a curve here.
"""

import math
import os
import struct


def f(x):
    return struct.unpack("f", struct.pack("f", x))[0]


PI = f(3.1415927)
HALF_PI = f(1.5707964)
PI13_2 = f(20.420353)
PI13 = f(40.840706)
SIXTH = f(0.16666667)


def mul(*xs):
    r = f(1.0)
    for x in xs:
        r = f(r * x)
    return r


def sin(x):
    return f(math.sin(x))


def cos(x):
    return f(math.cos(x))


def exp2(x):
    return f(2.0 ** x)


def sqrt(x):
    return f(math.sqrt(x))


def bounce(x):
    if x < 4.0 / 11.0:
        return mul(f(7.5625), x, x)
    if x < 8.0 / 11.0:
        return f(mul(f(f(mul(f(9.075), x)) - f(9.9)), x) + f(3.4))
    if x < 0.9:
        return f(mul(f(f(mul(f(12.066482), x)) - f(19.635458)), x) + f(8.898061))
    return f(mul(f(f(mul(f(10.8), x)) - f(20.52)), x) + f(10.72))


def back_in(p):
    # Mirror of back-out: p^3 - p*sin(p*pi)/6.
    return f(mul(p, p, p) - mul(p, sin(mul(p, PI)), SIXTH))


def curve(i, p):
    if i == 0:
        return p
    if i == 1:
        return mul(p, p)
    if i == 2:
        return mul(f(2 - p), p)
    if i == 3:
        return mul(2, p, p) if p < 0.5 else f(mul(f(4 - mul(2, p)), p) - 1)
    if i in (4, 7, 10):
        n = {4: 3, 7: 4, 10: 5}[i]
        return mul(*([p] * n))
    if i == 5:
        q = f(p - 1)
        return f(mul(q, q, q) + 1)
    if i == 6:
        if p < 0.5:
            return mul(4, p, p, p)
        q = f(mul(2, p) - 2)
        return f(mul(0.5, mul(q, q, q)) + 1)
    if i == 8:
        q = f(p - 1)
        return f(mul(mul(q, q, q), f(1 - p)) + 1)
    if i == 9:
        if p < 0.5:
            return mul(8, mul(p, p, p, p))
        q = f(p - 1)
        return f(mul(-8, mul(q, q, q, q)) + 1)
    if i == 11:
        q = f(p - 1)
        return f(mul(q, q, q, q, q) + 1)
    if i == 12:
        if p < 0.5:
            return mul(16, mul(p, p, p, p, p))
        q = f(mul(2, p) - 2)
        return f(mul(0.5, mul(q, q, q, q, q)) + 1)
    if i == 13:
        return f(sin(f(mul(p, HALF_PI) - HALF_PI)) + 1)
    if i == 14:
        return sin(mul(p, HALF_PI))
    if i == 15:
        return f(0.5 - mul(0.5, cos(mul(p, PI))))
    if i == 16:
        return f(1 - sqrt(f(1 - mul(p, p))))
    if i == 17:
        return sqrt(mul(f(2 - p), p))
    if i == 18:
        if p < 0.5:
            return f(0.5 - mul(0.5, sqrt(f(1 - mul(4, p, p)))))
        return f(mul(0.5, sqrt(mul(f(mul(2, p) - 1), f(3 - mul(2, p))))) + 0.5)
    if i == 19:
        return p if p == 0 else exp2(f(mul(10, p) - 10))
    if i == 20:
        return 1.0 if p == 1 else f(1 - exp2(mul(-10, p)))
    if i == 21:
        if p in (0.0, 1.0):
            return p
        if p < 0.5:
            return mul(0.5, exp2(f(mul(20, p) - 10)))
        return f(1 - mul(0.5, exp2(f(10 - mul(20, p)))))
    if i == 22:
        return mul(sin(mul(PI13_2, p)), exp2(f(mul(10, p) - 10)))
    if i == 23:
        return f(mul(sin(f(mul(-PI13_2, p) - PI13_2)), exp2(mul(-10, p))) + 1)
    if i == 24:
        if p < 0.5:
            return mul(0.5, sin(mul(PI13, p)), exp2(f(mul(20, p) - 10)))
        return f(mul(0.5, sin(mul(-PI13, p)), exp2(f(10 - mul(20, p)))) + 1)
    if i == 25:
        return back_in(p)
    if i == 26:
        q = f(1 - p)
        return f(f(1 - mul(q, q, q)) + mul(mul(q, sin(mul(q, PI))), SIXTH))
    if i == 27:
        if p < 0.5:
            return f(mul(4, p, p, p) - mul(p, sin(mul(mul(2, PI), p))))
        q = f(2 - mul(2, p))
        return f(1 - mul(0.5, f(mul(q, q, q) - mul(q, sin(mul(q, PI))))))
    if i == 28:
        return f(1 - bounce(f(1 - p)))
    if i == 29:
        return bounce(p)
    if i == 30:
        if p < 0.5:
            return f(0.5 - mul(0.5, bounce(f(1 - mul(2, p)))))
        return f(mul(0.5, bounce(f(mul(2, p) - 1))) + 0.5)
    raise ValueError(i)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "easing_reference.txt")
    with open(out, "w") as handle:
        for i in range(31):
            values = [curve(i, f(k / 100.0)) for k in range(101)]
            handle.write(str(i) + " " + " ".join(repr(v) for v in values) + "\n")


if __name__ == "__main__":
    main()
