"""The BOOMGRID wordmark, built letter by letter so the intro can fly the
letters in one at a time. BOOM is warm, GRID is cool, and the first O is a
bomb with a lit fuse."""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from gfx import Canvas, blur, FONT_BLACK, dilate
from palette import INK
import match

WORD = "BOOMGRID"
LOGO_W, LOGO_H = 400, 120
WARM = ("#fff3a0", "#ffc21f", "#ff6a1f")
COOL = ("#d8fbff", "#4fd8ff", "#2f6bff")
TILT = [-6, 4, -3, 5, -4, 3, -5, 4]
LIFT = [2, -3, 1, -2, 2, -1, 3, -2]


def _layout(size=86):
    """Letter boxes (x, y, w, h) inside the logo, in logo pixels."""
    f = ImageFont.truetype(FONT_BLACK, size)
    adv = []
    for ch in WORD:
        l, t, r, b = f.getbbox(ch)
        adv.append(r - l)
    gap = -3
    total = sum(adv) + gap * (len(WORD) - 1)
    scale = min(1.0, (LOGO_W - 34) / total)
    x = (LOGO_W - total * scale) / 2
    boxes = []
    for i, a in enumerate(adv):
        w = a * scale
        boxes.append((x, 16 + LIFT[i], w, 80 * scale))
        x += w + gap * scale
    return boxes, size * scale


def _letter_mask(c, ch, x, y, w, h, size, rot):
    s = c.ss
    f = ImageFont.truetype(FONT_BLACK, int(round(size * s)))
    l, t, r, b = f.getbbox(ch)
    im = Image.new("L", (r - l + 8 * s, b - t + 8 * s), 0)
    ImageDraw.Draw(im).text((4 * s - l, 4 * s - t), ch, font=f, fill=255)
    im = im.rotate(rot, resample=Image.BICUBIC, expand=True)
    big = Image.new("L", (c.W, c.H), 0)
    cx, cy = (x + w / 2) * s, (y + h / 2) * s
    big.paste(im, (int(round(cx - im.width / 2)), int(round(cy - im.height / 2))))
    return np.asarray(big, np.float32) / 255.0


def _paint_letter(c, m, cols, extrude=6.0):
    top, mid, bot = cols
    ys, xs = np.nonzero(m > 0.5)
    y0, y1 = ys.min() / c.ss, ys.max() / c.ss
    # extrusion: the letter's own shape pushed down in a dark tone
    from gfx import shift
    ext = np.zeros_like(m)
    for k in range(1, int(extrude * c.ss) + 1, 2):
        ext = np.maximum(ext, shift(m, 0, k))
    c.fill(ext, c.vgrad(bot, "#7a2a10" if cols is WARM else "#1a2f80", y0, y1 + extrude))
    c.fill(ext, INK, 0.35)
    grad = np.concatenate([c.vgrad(top, mid, y0, (y0 + y1) / 2), ], axis=0)
    g = np.where((c.yfield() < (y0 + y1) / 2)[:, :, None], c.vgrad(top, mid, y0, (y0 + y1) / 2),
                 c.vgrad(mid, bot, (y0 + y1) / 2, y1))
    c.fill(m, g)
    # a soft highlight along the top of each letter
    from gfx import shift as sh
    hi = m * (1 - sh(m, 0, 3 * c.ss))
    c.fill(blur(hi, c.ss) * m, "#ffffff", 0.55)
    del grad


def _bomb_o(c, x, y, w, h):
    r = min(w, h) * 0.5
    cx, cy = x + w / 2, y + h / 2 + 2
    m = c.circle(cx, cy, r)
    fuse = [(cx + r * 0.45, cy - r * 0.85), (cx + r * 0.7, cy - r * 1.15), (cx + r * 1.0, cy - r * 1.2)]
    c.fill(c.line(fuse, 4.2), INK)
    c.fill(c.line(fuse, 2.4), "#d9b38c")
    match._bomb_body(c, cx, cy, r)
    cap = c.poly([(cx + r * 0.15, cy - r * 0.95), (cx + r * 0.55, cy - r * 1.15), (cx + r * 0.8, cy - r * 0.72),
                  (cx + r * 0.4, cy - r * 0.52)])
    c.paint(cap, "#8d99ab", ow=1.2, k=3, gloss=0.5)
    return m, fuse[-1]


def letter_masks(c, ox=0.0, oy=0.0, only=None):
    boxes, size = _layout()
    out = []
    for i, ch in enumerate(WORD):
        if only is not None and i != only:
            continue
        x, y, w, h = boxes[i]
        out.append((i, ch, (x + ox, y + oy, w, h), size))
    return out


def draw_logo(c, ox=0.0, oy=0.0, only=None, spark=True):
    """Draw the wordmark (or one letter of it) with its top-left at (ox, oy)."""
    spark_at = None
    for i, ch, (x, y, w, h), size in letter_masks(c, ox, oy, only):
        cols = WARM if i < 4 else COOL
        if i == 1:
            _, spark_at = _bomb_o(c, x, y, w, h)
            continue
        m = _letter_mask(c, ch, x, y, w, h, size, TILT[i])
        _paint_letter(c, m, cols)
    c.sticker(3.2)
    a = c.alpha()
    c.fill_under(dilate((a > 0.3).astype(np.float32), 2.0 * c.ss), "#fffdf5", 0.9)
    c.drop_shadow(2, 4, 3, 0.4)
    if spark and spark_at is not None:
        match._spark(c, spark_at[0], spark_at[1], 10, 1)
    return c


def logo(w=LOGO_W, h=LOGO_H):
    c = Canvas(w, h)
    draw_logo(c, (w - LOGO_W) / 2, (h - LOGO_H) / 2)
    return c.image()


def letter_pieces():
    """Each letter alone on a logo-sized canvas (the same place it has in the
    logo), so the intro can move and scale each from its own centre."""
    out = []
    boxes, _ = _layout()
    for i in range(len(WORD)):
        c = Canvas(LOGO_W, LOGO_H)
        draw_logo(c, 0, 0, only=i, spark=(i == 1))
        x, y, w, h = boxes[i]
        out.append((c.image(), (x + w / 2, y + h / 2)))
    return out
