"""Arena tiles for the four map themes: floor, heavy block, light block, the
light block breaking apart, the falling sudden-death block, and the stage
backgrounds that frame the arena.

Blocks are drawn in a three-quarter view inside their own 40 x 40 tile (top
face over a darker front face), so they cover the tile exactly and a player
drawn over the tile below overlaps the front face, as it should.
"""

import math
import random

import numpy as np
from PIL import Image

from gfx import Canvas, blur, premul_paste
from palette import INK, lighten, darken
from pen import Pen

T = 40
ARENA_W, ARENA_H = 17 * T, 9 * T
STAGE_W, STAGE_H = 735, 450
# where the arena's top-left corner sits on the stage
ARENA_ORIGIN_DESKTOP = (27, 72)
ARENA_ORIGIN_TOUCH = (78, 23)
TOUCH_SCALE = 0.85

THEMES = {
    1: dict(name="Meadow", floor=("#92d46c", "#80c25b"), fleck="#5ea444", flower=True),
    2: dict(name="Dunes", floor=("#f4d99b", "#eaca84"), fleck="#c99d55", flower=False),
    3: dict(name="Glacier", floor=("#eef6fc", "#e0edf8"), fleck="#a9c9e6", flower=False),
    4: dict(name="Magma", floor=("#574b5c", "#4f4454"), fleck="#ff8a3d", flower=False),
}


# ------------------------------------------------------------------ floor

def floor_tile(theme, variant, seed=0):
    """variant 1 and 2 are the checker pair, 3 is a decorated tile."""
    th = THEMES[theme]
    rnd = random.Random(theme * 1000 + variant * 17 + seed)
    c = Canvas(T, T)
    base = th["floor"][0 if variant != 2 else 1]
    c.fill(c.full(), c.rgrad(lighten(base, 0.06), base, 20, 20, 30))
    # a faint seam on the right and bottom edges keeps the grid readable
    c.fill(c.rect(0, 39, 40, 40), darken(base, 0.18), 0.5)
    c.fill(c.rect(39, 0, 40, 40), darken(base, 0.18), 0.5)
    p = Pen(c)
    if theme == 1:
        for _ in range(3 if variant != 3 else 5):
            x, y = rnd.uniform(5, 35), rnd.uniform(6, 35)
            for dx in (-1.6, 0, 1.6):
                p.fill(p.line([(x + dx * 0.5, y), (x + dx, y - 2.6 - abs(dx) * -0.3)], 0.7), th["fleck"], 0.8)
        if variant == 3:
            for _ in range(2):
                x, y = rnd.uniform(7, 33), rnd.uniform(7, 33)
                col = rnd.choice(["#fffdf5", "#ffd23f", "#ff9cc7"])
                for a in range(5):
                    ang = math.radians(a * 72)
                    p.fill(p.circ(x + 1.3 * math.cos(ang), y + 1.3 * math.sin(ang), 1.0), col)
                p.fill(p.circ(x, y, 0.8), "#f7931e")
    elif theme == 2:
        for i in range(2):
            y = rnd.uniform(8, 32)
            p.fill(p.arc(rnd.uniform(14, 26), y, 9, 2.5, 200, 340, 0.8), lighten(base, 0.3), 0.7)
            p.fill(p.arc(rnd.uniform(14, 26), y + 1.2, 9, 2.5, 200, 340, 0.6), darken(base, 0.12), 0.5)
        for _ in range(2 if variant != 3 else 5):
            x, y = rnd.uniform(5, 35), rnd.uniform(5, 35)
            p.paint(p.ell(x, y, 1.4, 1.0), "#c9a46a", ow=0.4, k=0.6)
    elif theme == 3:
        for _ in range(4 if variant != 3 else 7):
            x, y = rnd.uniform(4, 36), rnd.uniform(4, 36)
            p.fill(p.circ(x, y, rnd.uniform(0.5, 0.9)), th["fleck"], 0.7)
        if variant == 3:
            x, y = rnd.uniform(10, 30), rnd.uniform(10, 30)
            p.fill(p.line([(x - 2.5, y), (x + 2.5, y)], 0.5), "#ffffff")
            p.fill(p.line([(x, y - 2.5), (x, y + 2.5)], 0.5), "#ffffff")
    elif theme == 4:
        for _ in range(3):
            x, y = rnd.uniform(4, 36), rnd.uniform(4, 36)
            p.fill(p.circ(x, y, rnd.uniform(0.6, 1.1)), "#3a3140", 0.9)
        if variant == 3 or rnd.random() < 0.3:
            x, y = rnd.uniform(8, 20), rnd.uniform(8, 30)
            pts = [(x, y)]
            for _ in range(3):
                x += rnd.uniform(3, 6)
                y += rnd.uniform(-3, 3)
                pts.append((x, y))
            glow = p.line(pts, 2.2)
            c.fill(blur(glow, 4), "#ff6a2a", 0.5)
            p.fill(p.line(pts, 0.8), "#ffb347")
    return c.image()


def arena_floor(theme):
    """The whole 17 x 9 floor as one picture, checkered with a few decorated tiles."""
    rnd = random.Random(theme * 77)
    img = Image.new("RGBA", (ARENA_W, ARENA_H))
    for row in range(9):
        for col in range(17):
            v = 1 if (row + col) % 2 == 0 else 2
            cell = row * 17 + col + 1
            if rnd.random() < 0.12:
                t = floor_tile(theme, 3, seed=cell)
                if v == 2:
                    t = _retint(t, THEMES[theme]["floor"][0], THEMES[theme]["floor"][1])
            else:
                t = floor_tile(theme, v, seed=cell)
            img.alpha_composite(t, (col * T, row * T))
    return img


def _retint(img, a, b):
    arr = np.asarray(img, np.float32).copy()
    d = np.array(b[:3] if not isinstance(b, str) else _rgbf(b), np.float32) - np.array(_rgbf(a), np.float32)
    arr[:, :, :3] = np.clip(arr[:, :, :3] + d, 0, 255)
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def _rgbf(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


# ------------------------------------------------------------------ blocks

def _faces(c, top, front, r=5.0, top_h=31.0):
    p = Pen(c)
    fm = p.rect(1, 8, 39, 39.5, r)
    p.paint(fm, front, ow=0.9, k=3, shade=0.3, light=0.1)
    tm = p.rect(1, 0.5, 39, top_h, r)
    p.paint(tm, top, ow=0.9, k=5, shade=0.25, light=0.35)
    return p, tm, fm


def heavy_block(theme):
    c = Canvas(T, T)
    if theme == 1:
        p, tm, fm = _faces(c, "#b8bdca", "#7e859b")
        p.fill(p.line([(9, 8), (14, 13), (13, 19)], 0.8), "#7e859b")
        p.fill(p.line([(27, 20), (31, 25)], 0.8), "#7e859b")
        moss = (p.ell(8, 5, 7.5, 4.5) + p.ell(4, 10, 3.5, 5)) * tm
        p.paint(np.clip(moss, 0, 1), "#6cbf4a", ow=0, k=1.5, shade=0.2, light=0.3)
        for (x, y) in ((24, 9), (31, 14), (18, 24)):
            p.fill(p.circ(x, y, 0.9), "#9aa0b2")
    elif theme == 2:
        p, tm, fm = _faces(c, "#c98652", "#96552f", r=3.5)
        p.fill(p.rect(4, 3.5, 36, 28, 2.5) - p.rect(5.5, 5, 34.5, 26.5, 1.8), "#a8683a", 0.8)
        spiral = [(20, 16), (23, 16), (23, 19.5), (16.5, 19.5), (16.5, 12), (26.5, 12), (26.5, 23), (13, 23),
                  (13, 9)]
        p.fill(p.line(spiral, 1.4), "#8f5230")
        for x in (6, 34):
            p.fill(p.rect(x - 1, 31, x + 1, 38), "#8c5530", 0.7)
    elif theme == 3:
        p, tm, fm = _faces(c, "#6f7d99", "#4c5770")
        snow = p.poly([(1, 1), (39, 1), (39, 14), (34, 17), (30, 14), (25, 18), (20, 15), (15, 19), (10, 15),
                       (5, 18), (1, 15)]) * tm
        p.paint(snow, "#f4f9ff", ow=0.6, k=3, shade=0.2, light=0.3)
        for x, ln in ((8, 4), (19, 3), (31, 5)):
            p.paint(p.poly([(x - 1.5, 31), (x + 1.5, 31), (x, 31 + ln)]), "#cfeeff", ow=0.5, k=0.8)
        p.fill(p.line([(12, 24), (18, 27)], 0.7), "#4c5770")
    else:
        p, tm, fm = _faces(c, "#6d7086", "#42445a", r=3.0)
        p.fill(p.rect(5, 4, 35, 27, 2) - p.rect(6.5, 5.5, 33.5, 25.5, 1.5), "#4d4f64", 0.9)
        for (x, y) in ((6.5, 5), (33.5, 5), (6.5, 26), (33.5, 26)):
            p.paint(p.circ(x, y, 1.6), "#9a9db2", ow=0.4, k=0.6, gloss=0.6)
        p.fill(p.line([(10, 9), (30, 22)], 1.2), "#585a70")
        p.fill(p.line([(30, 9), (10, 22)], 1.2), "#585a70")
        for x in (9, 16, 23, 30):
            p.fill(p.rect(x - 1.2, 32.5, x + 1.2, 37.5, 1.0), "#26283a")
    return c.image()


def light_block(theme):
    c = Canvas(T, T)
    if theme == 1:
        p, tm, fm = _faces(c, "#e3a65c", "#a8652f", r=3)
        for y in (10.5, 20.5):
            p.fill(p.rect(2, y - 0.6, 38, y + 0.6), "#9c5a26")
        p.fill(p.rect(3.5, 2.5, 36.5, 28.5, 2) - p.rect(6, 5, 34, 26, 1.5), "#c98442")
        brace = p.line([(7, 25), (33, 6)], 3.2)
        p.paint(brace, "#efb46e", ow=0.6, k=1, shade=0.2)
        for (x, y) in ((5, 4), (35, 4), (5, 27), (35, 27)):
            p.fill(p.circ(x, y, 0.9), INK)
        for x in (10, 20, 30):
            p.fill(p.rect(x - 0.5, 32, x + 0.5, 38.5), "#7a451d", 0.7)
    elif theme == 2:
        p, tm, fm = _faces(c, "#eab678", "#b57540", r=2.5)
        mortar = "#b98049"
        for y in (8.5, 16.5, 24.5):
            p.fill(p.rect(1.5, y - 0.55, 38.5, y + 0.55), mortar)
        rows = [(1.5, 8.5, (14, 27)), (8.5, 16.5, (8, 20, 32)), (16.5, 24.5, (14, 27)), (24.5, 31, (8, 20, 32))]
        for y0, y1, xs in rows:
            for x in xs:
                p.fill(p.rect(x - 0.55, y0, x + 0.55, y1), mortar)
        for x in (10, 24):
            p.fill(p.rect(x - 0.5, 31.5, x + 0.5, 39), "#8c5530", 0.7)
        p.fill(p.rect(1.5, 35, 38.5, 36), "#8c5530", 0.6)
    elif theme == 3:
        p, tm, fm = _faces(c, "#c9efff", "#82cbee", r=4)
        for (x0, y0, x1, y1) in ((7, 24, 16, 6), (14, 27, 26, 8), (26, 18, 31, 10)):
            p.fill(p.line([(x0, y0), (x1, y1)], 1.6), "#ffffff", 0.7)
        p.fill(p.line([(24, 22), (28, 25), (27, 29)], 0.6), "#8fd3f5")
        p.fill(p.line([(30, 33), (33, 36)], 0.6), "#ffffff", 0.8)
    else:
        p, tm, fm = _faces(c, "#8a5544", "#5c3329", r=4)
        cracks = [[(6, 8), (13, 13), (12, 20), (19, 25)], [(28, 5), (25, 12), (31, 18)], [(13, 13), (21, 11)],
                  [(8, 33), (14, 36)], [(26, 34), (31, 38)]]
        for pts in cracks:
            m = p.line(pts, 2.4)
            c.fill(blur(m, 4), "#ff6a2a", 0.55)
            p.fill(p.line(pts, 1.0), "#ffb347")
    return c.image()


def block_break_frames(theme, n=6):
    """The light block flying apart; 56 x 56 frames, the tile's top-left at (8, 8)."""
    src = light_block(theme)
    rnd = random.Random(theme * 5 + 3)
    pad = 8
    size = T + 2 * pad
    seeds = [(rnd.uniform(4, 36), rnd.uniform(4, 36)) for _ in range(8)]
    ys, xs = np.mgrid[0:T, 0:T]
    dist = np.stack([(xs - sx) ** 2 + (ys - sy) ** 2 for sx, sy in seeds])
    owner = dist.argmin(axis=0)
    arr = np.asarray(src)
    pieces = []
    for i, (sx, sy) in enumerate(seeds):
        m = (owner == i)
        if not m.any():
            continue
        a = arr.copy()
        a[~m] = 0
        yy, xx = np.nonzero(m)
        x0, x1, y0, y1 = xx.min(), xx.max() + 1, yy.min(), yy.max() + 1
        piece = Image.fromarray(a[y0:y1, x0:x1], "RGBA")
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        ang = math.atan2(cy - 20, cx - 20)
        speed = rnd.uniform(2.2, 3.6)
        pieces.append((piece, cx, cy, math.cos(ang) * speed, math.sin(ang) * speed - 1.5, rnd.uniform(-40, 40)))
    frames = []
    dust_col = {1: "#f3e2c4", 2: "#f6e3b8", 3: "#ffffff", 4: "#9a8a8a"}[theme]
    for f in range(1, n + 1):
        t = f / n
        out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        d = Canvas(size, size)
        puff = np.zeros((d.H, d.W), np.float32)
        for j in range(5):
            ang = j * 72 + 20
            r = 5 + 10 * t
            cx = size / 2 + r * math.cos(math.radians(ang))
            cy = size / 2 + r * math.sin(math.radians(ang)) * 0.8
            puff = np.maximum(puff, d.circ(cx, cy, 6 + 4 * t))
        d.fill(blur(puff, d.ss * 2.5), dust_col)
        dust = d.image()
        da = np.asarray(dust, np.float32).copy()
        da[:, :, 3] *= max(0.0, 0.6 - t * 0.6)
        out.alpha_composite(Image.fromarray(da.astype(np.uint8), "RGBA"))
        for piece, cx, cy, vx, vy, spin in pieces:
            step = f * 1.0
            px = cx + vx * step + pad
            py = cy + vy * step + 0.45 * step * step + pad
            sc = max(0.25, 1 - 0.12 * f)
            im = piece.resize((max(1, int(piece.width * sc)), max(1, int(piece.height * sc))), Image.LANCZOS)
            im = im.rotate(spin * f / 2, resample=Image.BICUBIC, expand=True)
            if f > n / 2:
                a = np.asarray(im, np.float32).copy()
                a[:, :, 3] *= max(0.0, 1 - (f - n / 2) / (n / 2 + 0.5))
                im = Image.fromarray(a.astype(np.uint8), "RGBA")
            x, y = int(round(px - im.width / 2)), int(round(py - im.height / 2))
            premul_paste(out, im, (x, y))
        frames.append(out)
    return frames


# ----------------------------------------------------------- sudden death

def sudden_death_block():
    c = Canvas(T, T)
    p, tm, fm = _faces(c, "#565b72", "#33364a", r=3.5)
    # hazard stripes on the front face
    for x in range(-6, 44, 7):
        p.fill(p.poly([(x, 39.5), (x + 3.5, 31), (x + 7, 31), (x + 3.5, 39.5)]) * fm, "#ffd23f")
    frame = p.rect(4, 3.5, 36, 28, 2.5) - p.rect(6, 5.5, 34, 26, 2)
    p.fill(frame, "#ffd23f")
    # skull
    p.paint(p.circ(20, 14, 6.3) + p.rect(16.2, 16, 23.8, 22.5, 1.5), "#fffdf5", ow=0.6, k=2, shade=0.2)
    for x in (17.6, 22.4):
        p.fill(p.ell(x, 14.5, 1.7, 2.0), INK)
    p.fill(p.poly([(20, 16.8), (19, 18.6), (21, 18.6)]), INK)
    for x in (18, 20, 22):
        p.fill(p.rect(x - 0.35, 20.2, x + 0.35, 22.5), INK)
    for (x, y) in ((6.5, 31.5), (33.5, 31.5)):
        pass
    return c.image()


SD_W, SD_H = 64, 128
SD_TILE = (12, 84)  # the tile's top-left inside each frame


def sudden_death_frames(n=14):
    """The block dropping onto its tile. It lands on picture 9 (the hit window
    runs from there to picture n - 1); picture n is the block at rest."""
    blk = sudden_death_block()
    frames = []
    tx, ty = SD_TILE
    for f in range(1, n + 1):
        out = Image.new("RGBA", (SD_W, SD_H), (0, 0, 0, 0))
        sh = Canvas(SD_W, SD_H)
        if f <= 8:
            t = f / 9.0
            drop = -ty * (1 - t * t)
            grow = 0.35 + 0.65 * t * t
            sh.fill(blur(sh.ellipse(tx + 20, ty + 30, 19 * grow, 9 * grow), 8), "#1d1230", 0.25 + 0.3 * t)
            out.alpha_composite(sh.image())
            im = blk
            if f >= 6:
                im = blk.resize((38, 44), Image.LANCZOS)  # stretched by speed
                x, y = tx + 1, int(round(ty + drop - 4))
            else:
                x, y = tx, int(round(ty + drop))
            premul_paste(out, im, (x, y))
            # speed lines above a falling block
            if f >= 3:
                ln = Canvas(SD_W, SD_H)
                for lx in (tx + 8, tx + 20, tx + 32):
                    ln.fill(ln.line([(lx, max(0, ty + drop - 22)), (lx, ty + drop - 4)], 1.2), "#ffffff", 0.55)
                out.alpha_composite(ln.image())
            frames.append(out)
            continue
        k = f - 9  # 0 on landing
        if k == 0:
            im = blk.resize((44, 36), Image.LANCZOS)
            x, y = tx - 2, ty + 4
        elif k == 1:
            im = blk.resize((39, 42), Image.LANCZOS)
            x, y = tx, ty - 3
        else:
            im, x, y = blk, tx, ty
        if f < n:
            d = Canvas(SD_W, SD_H)
            spread = 6 + 3 * k
            for sgn in (-1, 1):
                for j in range(3):
                    cx = tx + 20 + sgn * (spread + j * 4.5)
                    cy = ty + 36 - j * 2 - k * 0.6
                    d.paint(d.circ(cx, cy, 5.5 - j * 0.9 + k * 0.4), "#e9e2d6", ow=0, k=2, shade=0.25)
            da = np.asarray(d.image(), np.float32).copy()
            da[:, :, 3] *= max(0.0, 1 - k / 5.0)
            dust = Image.fromarray(da.astype(np.uint8), "RGBA")
        else:
            dust = None
        premul_paste(out, im, (x, y))
        if dust is not None:
            out.alpha_composite(dust)
        frames.append(out)
    return frames


# -------------------------------------------------------------- backgrounds

def _surround(theme, c, rnd, hole):
    """The ground around the arena, filling the whole stage canvas; the
    bigger decorations go where they stay visible, outside `hole`."""
    w, h = c.w, c.h
    hx0, hy0, hx1, hy1 = hole

    def spot(margin=6):
        for _ in range(200):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            if not (hx0 - margin < x < hx1 + margin and hy0 - margin < y < hy1 + margin):
                return x, y
        return x, y
    if theme == 1:
        c.fill(c.full(), c.vgrad("#5faa43", "#4e9638"))
        grass = c.sketch()
        for _ in range(320):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            grass.line([(x, y), (x + rnd.uniform(-1, 1), y - rnd.uniform(2, 4))], 0.9)
        c.fill(grass.mask(), "#3f8a2e", 0.6)
        petals = {col: c.sketch() for col in ("#fffdf5", "#ffd23f", "#ff9cc7", "#c9a7ff")}
        hearts = c.sketch()
        for _ in range(80):
            x, y = spot(0)
            col = rnd.choice(list(petals))
            for a in range(5):
                ang = math.radians(a * 72)
                petals[col].circle(x + 1.6 * math.cos(ang), y + 1.6 * math.sin(ang), 1.2)
            hearts.circle(x, y, 0.9)
        for col, sk in petals.items():
            c.fill(sk.mask(), col)
        c.fill(hearts.mask(), "#f7931e")
        for _ in range(14):
            x, y = spot(4)
            r = rnd.uniform(7, 13)
            c.fill(blur(c.ellipse(x + 3, y + 4, r * 1.2, r * 0.8), 6), "#1d1230", 0.25)
            bush = c.circ(x, y, r) + c.circ(x - r * 0.6, y + r * 0.3, r * 0.7) + c.circ(x + r * 0.6, y + r * 0.3, r * 0.7)
            c.paint(np.clip(bush, 0, 1), "#3f9a3a", ow=1.0, k=r * 0.5, gloss=0.2)
    elif theme == 2:
        c.fill(c.full(), c.vgrad("#f0c77c", "#e2b066"))
        hi, lo = c.sketch(), c.sketch()
        for _ in range(46):
            x, y = rnd.uniform(-40, w), rnd.uniform(0, h)
            r = rnd.uniform(30, 60)
            hi.arc(x, y, r, 6, 200, 340, 1.6)
            lo.arc(x, y + 2, r, 6, 200, 340, 1.2)
        c.fill(hi.mask(), "#f8dca0", 0.7)
        c.fill(lo.mask(), "#c9904e", 0.5)
        for _ in range(26):
            x, y = spot(2)
            r = rnd.uniform(2, 5)
            c.paint(c.ellipse(x, y, r, r * 0.7), "#b88a55", ow=0.8, k=r * 0.5)
        for _ in range(9):
            x, y = spot(16)
            c.fill(blur(c.ellipse(x + 3, y + 7, 8, 3), 4), "#1d1230", 0.25)
            cactus = c.rect(x - 3.5, y - 15, x + 3.5, y + 7, 3.5) + c.rect(x - 10, y - 9, x - 5.5, y, 2.2) + \
                c.rect(x - 10, y - 2.5, x - 2, y + 1.5, 2)
            c.paint(np.clip(cactus, 0, 1), "#5aa846", ow=1, k=2.5)
    elif theme == 3:
        c.fill(c.full(), c.vgrad("#f4f9ff", "#dceaf7"))
        for _ in range(26):
            x, y = spot(0)
            r = rnd.uniform(14, 30)
            c.paint(c.ellipse(x, y, r, r * 0.55), "#ffffff", ow=0, k=r * 0.4, shade=0.25, light=0.2)
        for _ in range(12):
            x, y = spot(24)
            s = rnd.uniform(0.7, 1.1)
            c.fill(blur(c.ellipse(x + 3, y + 9 * s, 11 * s, 3.5 * s), 4), "#1d1230", 0.2)
            tree = c.sketch()
            for (yy, rr) in ((0, 11), (-8, 8.5), (-15, 6)):
                tree.poly([(x, y + (yy - rr * 1.3) * s), (x + rr * s, y + yy * s + 6 * s),
                           (x - rr * s, y + yy * s + 6 * s)])
            c.paint(tree.mask(), "#3f8f6a", ow=0.9, k=3)
            c.fill(c.poly([(x, y - 22.8 * s), (x + 3.4 * s, y - 17 * s), (x - 3.4 * s, y - 17 * s)]), "#ffffff", 0.9)
        dots = c.sketch()
        for _ in range(140):
            dots.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(0.6, 1.3))
        c.fill(dots.mask(), "#b8d3ec", 0.8)
    else:
        c.fill(c.full(), c.vgrad("#3a2f3f", "#2b2231"))
        rocks = c.sketch()
        for _ in range(40):
            x, y = spot(4)
            r = rnd.uniform(4, 11)
            rocks.poly([(x - r, y + r * 0.5), (x - r * 0.4, y - r * 0.8), (x + r * 0.6, y - r * 0.6),
                        (x + r, y + r * 0.5)])
        c.paint(rocks.mask(), "#514556", ow=1.0, k=3)
        glow, core = c.sketch(), c.sketch()
        for _ in range(18):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            pts = [(x, y)]
            for _ in range(6):
                x += rnd.uniform(10, 30)
                y += rnd.uniform(-14, 14)
                pts.append((x, y))
            glow.line(pts, 3.5)
            core.line(pts, 1.6)
        c.fill(blur(glow.mask(), 10), "#ff5a1f", 0.55)
        c.fill(core.mask(), "#ffb347")


def _frame(theme, c, x0, y0, w, h, s=1.0):
    """The wall around the arena, drawn just outside its rectangle."""
    b = 9 * s
    col = {1: "#a8703e", 2: "#c98d4e", 3: "#9fc9e6", 4: "#6d7086"}[theme]
    outer = c.rect(x0 - b, y0 - b, x0 + w + b, y0 + h + b, 7 * s)
    c.fill(blur(c.rect(x0 - b + 4, y0 - b + 6, x0 + w + b + 4, y0 + h + b + 6, 8 * s), 10), "#1d1230", 0.45)
    c.paint(outer, col, ow=1.4, k=b * 0.7, shade=0.35, light=0.45)
    inner = c.rect(x0 - 2 * s, y0 - 2 * s, x0 + w + 2 * s, y0 + h + 2 * s, 2 * s)
    c.fill(inner, INK)
    # posts along the wall: reads as a fence, a wall or a rim depending on colour
    step = 40 * s
    n = int(w // step)
    for i in range(n + 1):
        for yy in (y0 - b / 2, y0 + h + b / 2):
            x = x0 + i * step
            c.paint(c.circ(x, yy, 3.2 * s), lighten(col, 0.25), ow=0.8, k=1.5, gloss=0.4)
    for j in range(int(h // step) + 1):
        for xx in (x0 - b / 2, x0 + w + b / 2):
            y = y0 + j * step
            c.paint(c.circ(xx, y, 3.2 * s), lighten(col, 0.25), ow=0.8, k=1.5, gloss=0.4)


def arena_cover(theme):
    """The wall and the floor of the touch background alone, on a clear
    735 x 450 picture: laid over the drifting clouds so that they pass under
    the arena."""
    c = Canvas(STAGE_W, STAGE_H, ss=2)
    x0, y0 = ARENA_ORIGIN_TOUCH
    w, h = ARENA_W * TOUCH_SCALE, ARENA_H * TOUCH_SCALE
    _frame(theme, c, x0, y0, w, h, TOUCH_SCALE)
    img = c.image()
    floor = arena_floor(theme).resize((int(round(w)), int(round(h))), Image.LANCZOS)
    img.alpha_composite(floor, (x0, y0))
    return img


def stage_background(theme, touch=False):
    """The 735 x 450 match background: surroundings, the wall and the floor."""
    rnd = random.Random(theme * 101 + (7 if touch else 0))
    c = Canvas(STAGE_W, STAGE_H, ss=2)
    if touch:
        x0, y0 = ARENA_ORIGIN_TOUCH
        s = TOUCH_SCALE
    else:
        x0, y0 = ARENA_ORIGIN_DESKTOP
        s = 1.0
    w, h = ARENA_W * s, ARENA_H * s
    _surround(theme, c, rnd, (x0, y0, x0 + w, y0 + h))
    if touch:
        # soft pads under the on-screen joystick and buttons
        for (cx, cy, r) in ((70, 385, 58), (665, 385, 52)):
            c.fill(blur(c.circ(cx, cy, r), 12), "#1d1230", 0.12)
    _frame(theme, c, x0, y0, w, h, s)
    img = c.image()
    floor = arena_floor(theme)
    if touch:
        floor = floor.resize((int(round(w)), int(round(h))), Image.LANCZOS)
    img.alpha_composite(floor, (x0, y0))
    return img
