"""Country flags for the name tags (24 x 16) and the round language badges.

Each flag is drawn in its own 24 x 16 design space at 8x supersampling, so
small emblems (stars, crescent, leaf, sun) still come out clean.
"""

import math

import numpy as np

from gfx import Canvas, blur
from palette import INK

W, H = 24, 16
SSF = 8


def _stripes_h(c, cols, weights=None):
    weights = weights or [1] * len(cols)
    tot = sum(weights)
    y = 0.0
    for col, wt in zip(cols, weights):
        h = H * wt / tot
        c.fill(c.rect(0, y, W, y + h + 0.01), col)
        y += h


def _stripes_v(c, cols):
    n = len(cols)
    for i, col in enumerate(cols):
        c.fill(c.rect(W * i / n, 0, W * (i + 1) / n + 0.01, H), col)


def _nordic(c, field, cross, border=None, vx=None, t=None):
    c.fill(c.full(), field)
    vx = vx if vx is not None else 8.0
    t = t if t is not None else 2.6
    if border:
        bt = t + 2.0
        c.fill(c.rect(vx - bt / 2, 0, vx + bt / 2, H), border)
        c.fill(c.rect(0, H / 2 - bt / 2, W, H / 2 + bt / 2), border)
    c.fill(c.rect(vx - t / 2, 0, vx + t / 2, H), cross)
    c.fill(c.rect(0, H / 2 - t / 2, W, H / 2 + t / 2), cross)


def _union_jack(c, x0, y0, w, h):
    """The Union flag scaled into a rectangle (drawn in its own 60 x 30 units)."""
    sx, sy = w / 60.0, h / 30.0

    def P(x, y):
        return (x0 + x * sx, y0 + y * sy)
    box = c.rect(x0, y0, x0 + w, y0 + h)
    c.fill(box, "#012169")
    sk = (sx + sy) / 2
    diag = np.clip(c.line([P(0, 0), P(60, 30)], 6 * sk, False) + c.line([P(60, 0), P(0, 30)], 6 * sk, False), 0, 1)
    c.fill(diag * box, "#ffffff")
    clip = np.clip(c.poly([P(30, 15), P(60, 15), P(60, 30)]) + c.poly([P(30, 15), P(30, 30), P(0, 30)]) +
                   c.poly([P(30, 15), P(0, 15), P(0, 0)]) + c.poly([P(30, 15), P(30, 0), P(60, 0)]), 0, 1)
    red = np.clip(c.line([P(0, 0), P(60, 30)], 4 * sk, False) + c.line([P(60, 0), P(0, 30)], 4 * sk, False), 0, 1)
    c.fill(red * clip * box, "#c8102e")
    c.fill(c.rect(x0 + 25 * sx, y0, x0 + 35 * sx, y0 + h), "#ffffff")
    c.fill(c.rect(x0, y0 + 10 * sy, x0 + w, y0 + 20 * sy), "#ffffff")
    c.fill(c.rect(x0 + 27 * sx, y0, x0 + 33 * sx, y0 + h), "#c8102e")
    c.fill(c.rect(x0, y0 + 12 * sy, x0 + w, y0 + 18 * sy), "#c8102e")


MAPLE = [(0, -1.0), (0.17, -0.64), (0.38, -0.74), (0.30, -0.24), (0.62, -0.54), (0.55, -0.36), (0.9, -0.43),
         (0.78, -0.17), (0.96, -0.07), (0.55, 0.29), (0.62, 0.49), (0.09, 0.41), (0.07, 0.86), (-0.07, 0.86),
         (-0.09, 0.41), (-0.62, 0.49), (-0.55, 0.29), (-0.96, -0.07), (-0.78, -0.17), (-0.9, -0.43),
         (-0.55, -0.36), (-0.62, -0.54), (-0.30, -0.24), (-0.38, -0.74), (-0.17, -0.64)]


def _draw(code, c):
    if code == "gb":
        _union_jack(c, 0, 0, W, H)
    elif code == "us":
        for i in range(13):
            c.fill(c.rect(0, H * i / 13, W, H * (i + 1) / 13 + 0.01), "#b22234" if i % 2 == 0 else "#ffffff")
        cw, ch = W * 0.4, H * 7 / 13
        c.fill(c.rect(0, 0, cw, ch), "#3c3b6e")
        for r in range(5):
            for q in range(6 if r % 2 == 0 else 5):
                x = cw * (q + (0.5 if r % 2 == 0 else 1.0)) / 6.2
                y = ch * (r + 0.6) / 5.3
                c.fill(c.star(x, y, 0.42, 0.18), "#ffffff")
    elif code == "de":
        _stripes_h(c, ["#000000", "#dd0000", "#ffce00"])
    elif code == "tr":
        c.fill(c.full(), "#e30a17")
        g = H
        moon = c.circle(0.5 * g, H / 2, 0.25 * g) * (1 - c.circle(0.5625 * g, H / 2, 0.2 * g))
        c.fill(moon, "#ffffff")
        c.fill(c.star(0.86 * g, H / 2, 0.125 * g, 0.05 * g, 5, 180), "#ffffff")
    elif code == "fr":
        _stripes_v(c, ["#0055a4", "#ffffff", "#ef4135"])
    elif code == "es":
        _stripes_h(c, ["#aa151b", "#f1bf00", "#aa151b"], [1, 2, 1])
        c.fill(c.rect(5.2, 5.6, 8.6, 10.4, 1.2), "#aa151b")
        c.fill(c.rect(5.9, 6.3, 7.9, 9.6, 0.8), "#f1bf00")
        c.fill(c.rect(4.3, 5.8, 4.9, 10.2), "#c8b100")
        c.fill(c.rect(8.9, 5.8, 9.5, 10.2), "#c8b100")
    elif code == "it":
        _stripes_v(c, ["#009246", "#ffffff", "#ce2b37"])
    elif code == "nl":
        _stripes_h(c, ["#ae1c28", "#ffffff", "#21468b"])
    elif code == "pl":
        _stripes_h(c, ["#ffffff", "#dc143c"])
    elif code == "pt":
        c.fill(c.full(), "#ff0000")
        c.fill(c.rect(0, 0, W * 0.4, H), "#006600")
        cx = W * 0.4
        ring = c.circle(cx, H / 2, 4.0) - c.circle(cx, H / 2, 3.1)
        c.fill(np.clip(ring, 0, 1), "#ffe000")
        c.fill(c.rect(cx - 2.1, H / 2 - 2.4, cx + 2.1, H / 2 + 2.0, 0.4), "#ffffff")
        c.fill(c.rect(cx - 1.5, H / 2 - 1.8, cx + 1.5, H / 2 + 1.4, 0.3), "#ff0000")
        c.fill(c.rect(cx - 0.8, H / 2 - 1.0, cx + 0.8, H / 2 + 0.7), "#003399")
    elif code == "br":
        c.fill(c.full(), "#009c3b")
        c.fill(c.poly([(2.0, H / 2), (W / 2, 1.6), (W - 2.0, H / 2), (W / 2, H - 1.6)]), "#ffdf00")
        c.fill(c.circle(W / 2, H / 2, 3.7), "#002776")
        band = c.circle(W / 2 + 1.2, H / 2 + 5.5, 7.0) - c.circle(W / 2 + 1.2, H / 2 + 5.5, 6.2)
        c.fill(np.clip(band, 0, 1) * c.circle(W / 2, H / 2, 3.7), "#ffffff")
        for (x, y) in ((W / 2 - 1.5, H / 2 + 1.5), (W / 2 + 0.8, H / 2 + 2.2), (W / 2 + 2, H / 2 + 0.8)):
            c.fill(c.circle(x, y, 0.3), "#ffffff")
    elif code == "ru":
        _stripes_h(c, ["#ffffff", "#0039a6", "#d52b1e"])
    elif code == "ua":
        _stripes_h(c, ["#0057b7", "#ffd700"])
    elif code == "se":
        _nordic(c, "#006aa7", "#fecc00", vx=8.2, t=2.9)
    elif code == "no":
        _nordic(c, "#ba0c2f", "#00205b", border="#ffffff", vx=8.4, t=2.0)
    elif code == "dk":
        _nordic(c, "#c8102e", "#ffffff", vx=8.3, t=2.3)
    elif code == "fi":
        _nordic(c, "#ffffff", "#002f6c", vx=8.3, t=3.6)
    elif code == "at":
        _stripes_h(c, ["#ed2939", "#ffffff", "#ed2939"])
    elif code == "ch":
        c.fill(c.full(), "#da291c")
        a, b = 1.6, 5.2
        c.fill(c.rect(W / 2 - a, H / 2 - b, W / 2 + a, H / 2 + b), "#ffffff")
        c.fill(c.rect(W / 2 - b, H / 2 - a, W / 2 + b, H / 2 + a), "#ffffff")
    elif code == "be":
        _stripes_v(c, ["#000000", "#fae042", "#ed2939"])
    elif code == "cz":
        _stripes_h(c, ["#ffffff", "#d7141a"])
        c.fill(c.poly([(0, 0), (W / 2, H / 2), (0, H)]), "#11457e")
    elif code == "gr":
        for i in range(9):
            c.fill(c.rect(0, H * i / 9, W, H * (i + 1) / 9 + 0.01), "#0d5eaf" if i % 2 == 0 else "#ffffff")
        s = H * 5 / 9
        c.fill(c.rect(0, 0, s, s), "#0d5eaf")
        c.fill(c.rect(s * 0.4, 0, s * 0.6, s), "#ffffff")
        c.fill(c.rect(0, s * 0.4, s, s * 0.6), "#ffffff")
    elif code == "hu":
        _stripes_h(c, ["#ce2939", "#ffffff", "#477050"])
    elif code == "ro":
        _stripes_v(c, ["#002b7f", "#fcd116", "#ce1126"])
    elif code == "bg":
        _stripes_h(c, ["#ffffff", "#00966e", "#d62612"])
    elif code == "jp":
        c.fill(c.full(), "#ffffff")
        c.fill(c.circle(W / 2, H / 2, H * 0.3), "#bc002d")
    elif code == "kr":
        c.fill(c.full(), "#ffffff")
        cx, cy, r = W / 2, H / 2, H / 4
        top = c.circle(cx, cy, r) * c.rect(0, 0, W, cy)
        c.fill(c.circle(cx, cy, r), "#0047a0")
        c.fill(top, "#cd2e3a")
        c.fill(c.circle(cx - r / 2, cy, r / 2), "#cd2e3a")
        c.fill(c.circle(cx + r / 2, cy, r / 2), "#0047a0")
        for (ang, n) in ((-33.7, 3), (33.7, 2), (146.3, 1), (213.7, 0)):
            a = math.radians(ang)
            for i in range(3):
                d = r + 1.4 + i * 0.85
                x, y = cx + d * math.cos(a), cy + d * math.sin(a)
                px, py = -math.sin(a), math.cos(a)
                ln = 1.6
                c.fill(c.line([(x - px * ln, y - py * ln), (x + px * ln, y + py * ln)], 0.55, False), "#000000")
    elif code == "cn":
        c.fill(c.full(), "#ee1c25")
        u = H / 20
        c.fill(c.star(5 * u, 5 * u, 3 * u, 1.15 * u), "#ffff00")
        for (x, y) in ((10, 2), (12, 4), (12, 7), (10, 9)):
            ang = math.degrees(math.atan2(5 - y, 5 - x))
            c.fill(c.star(x * u, y * u, 1.0 * u, 0.4 * u, 5, ang), "#ffff00")
    elif code == "in":
        _stripes_h(c, ["#ff9933", "#ffffff", "#138808"])
        ring = c.circle(W / 2, H / 2, 2.4) - c.circle(W / 2, H / 2, 1.9)
        c.fill(np.clip(ring, 0, 1), "#000080")
        for i in range(12):
            a = math.radians(i * 15)
            c.fill(c.line([(W / 2 - 2 * math.cos(a), H / 2 - 2 * math.sin(a)),
                           (W / 2 + 2 * math.cos(a), H / 2 + 2 * math.sin(a))], 0.18, False), "#000080")
        c.fill(c.circle(W / 2, H / 2, 0.45), "#000080")
    elif code == "ca":
        c.fill(c.full(), "#ffffff")
        c.fill(c.rect(0, 0, W / 4, H), "#d52b1e")
        c.fill(c.rect(W * 3 / 4, 0, W, H), "#d52b1e")
        s = 4.6
        c.fill(c.poly([(W / 2 + x * s, H / 2 + y * s) for x, y in MAPLE]), "#d52b1e")
    elif code == "au":
        c.fill(c.full(), "#012169")
        _union_jack(c, 0, 0, W / 2, H / 2)
        c.fill(c.star(W / 4, H * 0.75, 2.0, 0.9, 7), "#ffffff")
        for (x, y, r) in ((18, 12.8, 1.1), (14.8, 7.4, 1.0), (18, 3.2, 1.0), (21, 6.5, 1.0)):
            c.fill(c.star(x, y, r, r * 0.45, 7), "#ffffff")
        c.fill(c.star(19.6, 8.6, 0.6, 0.28, 5), "#ffffff")
    elif code == "mx":
        _stripes_v(c, ["#006847", "#ffffff", "#ce1126"])
        c.fill(c.ellipse(W / 2, H / 2 + 0.2, 2.0, 2.3), "#8c5a2b")
        c.fill(c.arc(W / 2, H / 2 + 0.8, 2.6, 2.2, 20, 160, 0.5), "#2f8f3a")
        c.fill(c.ellipse(W / 2 - 0.4, H / 2 - 1.0, 0.8, 0.7), "#5a3a1a")
    elif code == "ar":
        _stripes_h(c, ["#74acdf", "#ffffff", "#74acdf"])
        for i in range(16):
            a = math.radians(i * 22.5)
            c.fill(c.line([(W / 2, H / 2), (W / 2 + 2.0 * math.cos(a), H / 2 + 2.0 * math.sin(a))], 0.35, False),
                   "#f6b40e")
        c.fill(c.circle(W / 2, H / 2, 1.1), "#f6b40e")
        c.fill(c.circle(W / 2, H / 2, 0.75), "#e8a20a")
    elif code == "ie":
        _stripes_v(c, ["#169b62", "#ffffff", "#ff883e"])
    else:
        raise KeyError(code)


CODES = ["gb", "us", "de", "tr", "fr", "es", "it", "nl", "pl", "pt", "br", "ru", "ua", "se", "no", "dk", "fi", "at",
         "ch", "be", "cz", "gr", "hu", "ro", "bg", "jp", "kr", "cn", "in", "ca", "au", "mx", "ar", "ie"]

NAMES = {"gb": "United Kingdom", "us": "United States", "de": "Germany", "tr": "Turkey", "fr": "France",
         "es": "Spain", "it": "Italy", "nl": "Netherlands", "pl": "Poland", "pt": "Portugal", "br": "Brazil",
         "ru": "Russia", "ua": "Ukraine", "se": "Sweden", "no": "Norway", "dk": "Denmark", "fi": "Finland",
         "at": "Austria", "ch": "Switzerland", "be": "Belgium", "cz": "Czechia", "gr": "Greece", "hu": "Hungary",
         "ro": "Romania", "bg": "Bulgaria", "jp": "Japan", "kr": "South Korea", "cn": "China", "in": "India",
         "ca": "Canada", "au": "Australia", "mx": "Mexico", "ar": "Argentina", "ie": "Ireland"}


def flag_canvas(code):
    c = Canvas(W, H, ss=SSF)
    _draw(code, c)
    return c


def flag(code):
    """A small flag with a soft sheen and a thin dark edge."""
    c = flag_canvas(code)
    sheen = c.rect(0, 0, W, H * 0.45)
    c.fill(sheen * c.radial(W * 0.3, 0, W * 0.9, H * 0.9), "#ffffff", 0.13)
    edge = c.full() - c.rect(0.75, 0.75, W - 0.75, H - 0.75)
    c.fill(edge, INK, 0.55)
    return c.image()


def language_badge(code, size=40):
    """Round flag badge for the language dialog and indicator."""
    from PIL import Image
    big = flag_canvas(code).image().resize((int(size * 1.5), size), Image.LANCZOS)
    c = Canvas(size, size)
    from gfx import from_image
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    left = int(size * 0.12) if code == "tr" else (big.width - size) // 2
    im.alpha_composite(big, (-left, 0))
    inner = from_image(im, c.ss)
    r = size / 2 - 1.5
    disc = c.circle(size / 2, size / 2, r - 2.0)
    c.fill(c.circle(size / 2, size / 2, r), "#fffdf5")
    sub = inner.px * disc[:, :, None]
    c.px = sub + c.px * (1 - sub[:, :, 3:])
    g = c.ellipse(size * 0.38, size * 0.3, size * 0.25, size * 0.13, rot=-25) * disc
    c.fill(blur(g, c.ss * 1.2), "#ffffff", 0.35)
    c.fill(disc - c.circle(size / 2, size / 2, r - 3.0), "#1d1230", 0.15)
    c.sticker(1.2)
    return c.image()
