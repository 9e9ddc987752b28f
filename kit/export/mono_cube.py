#!/usr/bin/env python3
"""Writes the black-and-white colour table of the export's mono effect.

The table holds one grey level (0..255) for each point of a 17x17x17 grid,
red index fastest, then green, then blue. A grey point keeps its tone
through a gentle S-shaped curve; a colour is first weighted into one
brightness, green most, red about half, blue least (a power mean, so that
saturated colours keep some of their weight). Small local corrections make
the listed reference colours come out exactly; each one fades to nothing
well before it reaches another reference colour or the grey diagonal.

Prints the table as Base64 in lines of 100 characters (what the core
stores); with --check it verifies the reference colours and prints nothing.
"""
import base64
import math
import sys

EDGE = 17
# The tone of the grey points (i, i, i), i = 0..16.
GREY = [2, 12, 26, 41, 57, 74, 93, 111, 130, 147, 166, 186, 203, 218, 233, 244, 253]
# Reference colours on the grid and their grey levels.
ANCHORS = {
    (16, 0, 0): 132, (0, 16, 0): 235, (0, 0, 16): 66,
    (16, 16, 0): 250, (16, 0, 16): 173, (0, 16, 16): 244,
    (8, 0, 0): 47, (0, 8, 0): 106, (0, 0, 8): 20,
}
REACH = 0.35  # radius of a correction, in units of the cube's edge


def tone_curve():
    """Monotone cubic (Fritsch-Carlson) through the grey points."""
    xs = [i / 16 for i in range(EDGE)]
    ys = [float(v) for v in GREY]
    d = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(EDGE - 1)]
    m = [d[0]] + [(d[i - 1] + d[i]) / 2 if d[i - 1] * d[i] > 0 else 0.0 for i in range(1, EDGE - 1)] + [d[-1]]
    for i in range(EDGE - 1):
        if d[i] == 0:
            m[i] = m[i + 1] = 0.0
            continue
        a, b = m[i] / d[i], m[i + 1] / d[i]
        s = a * a + b * b
        if s > 9:
            t = 3 / math.sqrt(s)
            m[i], m[i + 1] = t * a * d[i], t * b * d[i]

    def curve(x):
        x = min(max(x, 0.0), 1.0)
        i = min(int(x * 16), EDGE - 2)
        h = xs[i + 1] - xs[i]
        t = (x - xs[i]) / h
        h00, h10 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t
        h01, h11 = -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
        return h00 * ys[i] + h10 * h * m[i] + h01 * ys[i + 1] + h11 * h * m[i + 1]

    return curve


def brightness(weights, power, r, g, b):
    wr, wg, wb = weights
    return (wr * r ** power + wg * g ** power + wb * b ** power) ** (1 / power)


def fit(curve):
    best = None
    for p10 in range(10, 41):
        power = p10 / 10
        for r100 in range(5, 60):
            for b100 in range(1, 30):
                weights = (r100 / 100, 1 - (r100 + b100) / 100, b100 / 100)
                if weights[1] <= weights[0]:
                    continue
                err = sum((curve(brightness(weights, power, *(c / 16 for c in key))) - value) ** 2
                          for key, value in ANCHORS.items())
                if best is None or err < best[0]:
                    best = (err, weights, power)
    return best[1], best[2]


def table():
    curve = tone_curve()
    weights, power = fit(curve)
    base = {key: curve(brightness(weights, power, *(c / 16 for c in key))) for key in ANCHORS}
    out = bytearray()
    for b in range(EDGE):
        for g in range(EDGE):
            for r in range(EDGE):
                value = curve(brightness(weights, power, r / 16, g / 16, b / 16))
                for key, target in ANCHORS.items():
                    distance = math.dist((r / 16, g / 16, b / 16), tuple(c / 16 for c in key)) / REACH
                    if distance < 1:
                        value += (target - base[key]) * (1 - distance * distance) ** 2
                out.append(min(max(int(math.floor(value + 0.5)), 2), 253))
    return bytes(out)


def check(data):
    at = lambda r, g, b: data[r + 17 * g + 289 * b]
    assert len(data) == EDGE ** 3
    assert [at(i, i, i) for i in range(EDGE)] == GREY
    for key, value in ANCHORS.items():
        assert at(*key) == value, (key, at(*key), value)
    assert min(data) == 2 and max(data) == 253


def main():
    data = table()
    check(data)
    if "--check" in sys.argv[1:]:
        return
    text = base64.b64encode(data).decode()
    for i in range(0, len(text), 100):
        print(text[i:i + 100])


if __name__ == "__main__":
    main()
