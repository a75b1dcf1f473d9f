"""Pictures of the match: bombs and traps, flames and explosions, bonus packs,
power-up icons, coins, crown, shield, clouds, name tags and the on-screen
controls. Everything that stands on a tile is centred in its picture, so the
picture's centre goes on the tile centre."""

import math
import random

import numpy as np
from PIL import Image

from gfx import Canvas, blur, premul_paste
from palette import INK, mix, lighten, darken, GOLD, GOLD_DARK, SILVER, SILVER_DARK
from pen import Pen

FIRE_OUT = "#f0461e"
FIRE_MID = "#ff9a1f"
FIRE_HOT = "#ffe066"
FIRE_CORE = "#fffbe0"


# ------------------------------------------------------------------ bombs

def _bomb_body(c, cx, cy, r, col="#2e3966", hot=0.0):
    body = c.circle(cx, cy, r)
    lit = mix(col, "#e8413c", hot)
    c.fill(body, c.rgrad(lighten(lit, 0.35), darken(lit, 0.35), cx - r * 0.35, cy - r * 0.4, r * 1.5))
    c.paint(body, lit, ow=0.9, shade=0.25, light=0.0, k=r * 0.35, alpha=0.5)
    g = c.ellipse(cx - r * 0.38, cy - r * 0.42, r * 0.28, r * 0.18, rot=-35)
    c.fill(blur(g, c.ss * 0.4), "#ffffff", 0.85)
    c.fill(c.circle(cx + r * 0.3, cy + r * 0.45, r * 0.08), "#ffffff", 0.3)


def _spark(c, x, y, r, phase):
    rot = phase * 23
    c.fill(blur(c.circle(x, y, r * 1.5), c.ss * r * 0.5), "#ffb347", 0.6)
    c.paint(c.star(x, y, r, r * 0.45, 6 if phase % 2 else 5, rot), FIRE_HOT, ow=0.5, k=r * 0.4, ink="#d2451e")
    c.fill(c.circle(x, y, r * 0.35), FIRE_CORE)


def bomb_frame(frame, hot=False, size=40):
    """Frames 1..4 pulse; hot=True is the look of the last second of the fuse."""
    c = Canvas(size, size)
    s = size / 40.0
    pulse = [1.0, 1.045, 1.09, 1.045][(frame - 1) % 4]
    cx, cy, r = 19 * s, 23.5 * s, 12.2 * s * pulse
    fuse = [(24.5 * s, 11.0 * s), (27 * s, 7 * s), (31 * s, 5.5 * s), (33 * s, 7.5 * s)]
    c.fill(c.line(fuse, 1.9 * s), INK)
    c.fill(c.line(fuse, 1.1 * s), "#d9b38c")
    cap = c.poly([(20 * s, 12.5 * s), (25.5 * s, 9.5 * s), (28.5 * s, 14.5 * s), (23 * s, 17.5 * s)])
    _bomb_body(c, cx, cy, r, hot=0.75 if hot else 0.0)
    c.paint(cap, "#8d99ab", ow=0.8 * s, k=1.2 * s, gloss=0.5)
    c.sticker(1.0 * s)
    sh = c.ellipse(cx, cy + r * 0.95, r * 0.9, r * 0.28)
    c.fill_under(sh, "#1d1230", 0.3)
    _spark(c, 33 * s, 7 * s, (3.3 + (frame % 2) * 0.9) * s, frame)
    if hot:
        c.fill_under(blur(c.circle(cx, cy, r * 1.25), c.ss * 2), "#ff3a1f", 0.35 + 0.15 * (frame % 2))
    return c.image()


def trap_frame(frame, armed=False):
    """A sprung trap plate; the light blinks, fast and red once it is armed."""
    c = Canvas(40, 40)
    p = Pen(c)
    p.fill(blur(p.ell(20, 24, 16, 11), 8), "#1d1230", 0.35)
    teeth = []
    for i in range(14):
        a = math.radians(i * 360 / 14)
        teeth.append(p.poly([(20 + 11 * math.cos(a - 0.18), 21 + 8.2 * math.sin(a - 0.18)),
                             (20 + 15.5 * math.cos(a), 21 + 11.5 * math.sin(a)),
                             (20 + 11 * math.cos(a + 0.18), 21 + 8.2 * math.sin(a + 0.18))]))
    p.paint(np.clip(sum(teeth), 0, 1), "#d9e0ea", ow=0.6, k=1.0, gloss=0.3)
    p.paint(p.ell(20, 21, 12.5, 9.4), "#6c7a96", ow=0.9, k=3)
    p.paint(p.ell(20, 21, 8.5, 6.2), "#4a5570", ow=0.6, k=2, shade=0.2)
    on = (frame % 2 == 1)
    col = ("#ff3a2a" if on else "#7a1f1f") if armed else ("#5cff7a" if on else "#2f7a45")
    if on:
        p.fill(blur(p.circ(20, 20.5, 5.5), 10), col, 0.7)
    p.paint(p.circ(20, 20.5, 3.0), col, ow=0.6, k=1.0, gloss=0.8)
    c.sticker(0.9)
    return c.image()


# ------------------------------------------------------------------ fire

def _fire_layers(c, band_fn, t, seed):
    """Three nested fire shapes built by band_fn(scale) -> mask; t is heat 0..1."""
    outer = band_fn(1.0)
    mid = band_fn(0.68)
    core = band_fn(0.36)
    c.fill(blur(outer, c.ss * 2.5), "#ff5a1f", 0.45 * t)
    c.paint(outer, FIRE_OUT, ow=0.7, ink="#a8241f", shade=0.15, light=0.0, k=3, alpha=t)
    c.paint(mid, FIRE_MID, ow=0, shade=0.0, light=0.25, k=2, alpha=t)
    c.fill(blur(core, c.ss * 0.6), FIRE_HOT, t)
    c.fill(blur(band_fn(0.18), c.ss * 0.8), FIRE_CORE, t)


def _wave(x, frame, amp, n=2, phase=0.0):
    # whole waves per tile, so neighbouring pieces meet edge to edge
    return amp * math.sin(2 * math.pi * n * x / 40.0 + frame * 1.9 + phase)


FLAME_FRAMES = 10


def _flame_life(frame):
    """Thickness and heat over the 10 pictures of a flame's life."""
    thick = [0.45, 0.8, 1.0, 1.0, 0.97, 1.0, 0.95, 0.8, 0.6, 0.35][frame - 1]
    heat = [1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.95, 0.85, 0.7, 0.5][frame - 1]
    return thick, heat


def _h_band(c, frame, half, x0=0.0, x1=40.0, cap_left=False, cap_right=False):
    """A horizontal flame band across x0..x1 around y = 20."""
    def band(sc):
        hh = half * sc
        top, bot = [], []
        n = 24
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            w = 1.0
            if cap_right and x > x1 - hh * 1.2:
                w = max(0.0, (x1 - x) / (hh * 1.2)) ** 0.5
            if cap_left and x < x0 + hh * 1.2:
                w = max(0.0, (x - x0) / (hh * 1.2)) ** 0.5
            top.append((x, 20 - (hh + _wave(x, frame, 1.6 * sc)) * w))
            bot.append((x, 20 + (hh + _wave(x, frame, 1.6 * sc, phase=2.1)) * w))
        return c.poly(top + bot[::-1])
    return band


def _rot_img(img, deg):
    return img.rotate(deg, resample=Image.BICUBIC)


def flame_straight(frame):
    """Horizontal straight piece, 40 x 40, reaching both edges."""
    c = Canvas(40, 40)
    thick, heat = _flame_life(frame)
    _fire_layers(c, _h_band(c, frame, 12.5 * thick), heat, frame)
    return c.image()


def flame_end(frame, direction):
    """A flame's last tile: comes in from the bomb's side, ends in a tip."""
    c = Canvas(40, 40)
    thick, heat = _flame_life(frame)
    # drawn pointing right (bomb on the left), then turned
    _fire_layers(c, _h_band(c, frame, 12.5 * thick, 0, 37, cap_right=True), heat, frame)
    img = c.image()
    turn = {"right": 0, "up": 90, "left": 180, "down": 270}[direction]
    return _rot_img(img, turn)


def flame_center(frame):
    c = Canvas(40, 40)
    thick, heat = _flame_life(frame)
    h = _h_band(c, frame, 12.5 * thick)

    def band(sc):
        m = h(sc)
        v = np.rot90(m).copy()  # square canvas: a quarter turn makes the vertical arm
        blob = c.circle(20, 20, (15.5 + 1.2 * math.sin(frame * 1.7)) * thick * sc)
        return np.clip(m + v + blob, 0, 1)
    _fire_layers(c, band, heat, frame)
    return c.image()


def explosion_frame(frame, n=16, size=64):
    """The fire ball of a bursting bomb: flash, ball, then smoke rising away."""
    rnd = random.Random(4242)
    puffs = []
    for i in range(14):
        ang = i * 360 / 14 + rnd.uniform(-12, 12)
        puffs.append((ang, rnd.uniform(0.55, 1.0), rnd.uniform(0.75, 1.05)))
    c = Canvas(size, size)
    t = (frame - 1) / (n - 1)
    cx = cy = size / 2
    grow = 0.35 + 0.65 * min(1.0, (t / 0.22) ** 0.6)
    R = size * 0.4
    rise = max(0.0, t - 0.35) * 14

    def ball(scale):
        m = c.circle(cx, cy - rise * 0.5, R * 0.62 * grow * scale)
        for ang, dist, sz in puffs:
            a = math.radians(ang)
            d = R * dist * grow * (1 + 0.3 * t) * 0.62
            x = cx + d * math.cos(a)
            y = cy + d * math.sin(a) * 0.92 - rise * (0.6 + 0.4 * dist)
            r = R * 0.38 * sz * grow * scale * (1 - 0.3 * max(0.0, t - 0.65))
            m = np.maximum(m, c.circle(x, y, r))
        return m

    if t < 0.5:
        c.fill(blur(c.circle(cx, cy, R * grow), c.ss * 5), "#ff7a1f", 0.6 * (1 - t / 0.5))
    outer = ball(1.0)
    if t < 0.5:
        heat = t / 0.5
        c.paint(outer, mix(FIRE_MID, FIRE_OUT, heat), ow=0.7, ink="#a8241f", k=R * 0.25, shade=0.3, light=0.2)
        c.paint(ball(0.72), mix(FIRE_HOT, FIRE_MID, heat), ow=0, k=R * 0.2, shade=0.2, light=0.2,
                alpha=1 - heat * 0.5)
        c.fill(blur(ball(0.42), c.ss * 1.5), FIRE_CORE, 1 - heat)
        # sparks flying out in the first pictures
        if t < 0.35:
            for ang, dist, sz in puffs[::2]:
                a = math.radians(ang + 10)
                d = R * (0.9 + 1.1 * t / 0.35)
                _sparkle(c, cx + d * math.cos(a), cy + d * math.sin(a), 2.2 * (1 - t / 0.35) + 0.6, FIRE_HOT)
    else:
        k = (t - 0.5) / 0.5
        col = mix("#b8705a", "#8f8a9a", min(1.0, k * 1.6))
        alpha = 1.0 if k < 0.35 else max(0.0, 1 - (k - 0.35) / 0.65)
        c.paint(outer, col, ow=0.7, ink=darken(col, 0.45), k=R * 0.3, shade=0.35, light=0.3, alpha=alpha)
        if k < 0.3:
            c.fill(blur(ball(0.45), c.ss * 2), "#ff9a3a", 0.6 * (1 - k / 0.3))
    return c.image()


# ------------------------------------------------------------ pack icons

def _icon_bomb(c, cx, cy, s, plus=True):
    _bomb_body(c, cx - 1 * s, cy + 1.5 * s, 8.2 * s)
    c.fill(c.line([(cx + 3.5 * s, cy - 5 * s), (cx + 6.5 * s, cy - 8.5 * s)], 1.3 * s), "#d9b38c")
    _spark(c, cx + 7 * s, cy - 9 * s, 2.4 * s, 1)
    if plus:
        _plus(c, cx + 6 * s, cy + 6 * s, 4.5 * s)


def _plus(c, cx, cy, r):
    m = c.rect(cx - r, cy - r * 0.36, cx + r, cy + r * 0.36, r * 0.2) + c.rect(cx - r * 0.36, cy - r, cx + r * 0.36,
                                                                                 cy + r, r * 0.2)
    c.paint(np.clip(m, 0, 1), "#5cc93b", ow=0.7, k=r * 0.4)


def _icon_flame(c, cx, cy, s, plus=True):
    outer = [(cx, cy - 11 * s), (cx + 5 * s, cy - 4 * s), (cx + 7.5 * s, cy + 2 * s), (cx + 5.5 * s, cy + 8 * s),
             (cx, cy + 10 * s), (cx - 5.5 * s, cy + 8 * s), (cx - 7.5 * s, cy + 2 * s), (cx - 5 * s, cy - 2 * s),
             (cx - 2.5 * s, cy - 6 * s), (cx - 1 * s, cy - 3 * s)]
    c.paint(c.poly(outer), FIRE_OUT, ow=0.7, k=3 * s, ink="#8a1f1a")
    inner = [(cx, cy - 4 * s), (cx + 3.5 * s, cy + 2 * s), (cx + 3 * s, cy + 6.5 * s), (cx, cy + 8 * s),
             (cx - 3 * s, cy + 6.5 * s), (cx - 3.5 * s, cy + 2.5 * s)]
    c.paint(c.poly(inner), FIRE_HOT, ow=0, k=2 * s)
    if plus:
        _plus(c, cx + 6 * s, cy + 6 * s, 4.5 * s)


def _icon_bolt(c, cx, cy, s):
    pts = [(cx + 2 * s, cy - 11 * s), (cx - 6 * s, cy + 1.5 * s), (cx - 0.5 * s, cy + 1.5 * s),
           (cx - 2.5 * s, cy + 11 * s), (cx + 6.5 * s, cy - 2 * s), (cx + 0.8 * s, cy - 2 * s)]
    c.paint(c.poly(pts), "#ffd23f", ow=0.8, k=2.5 * s, gloss=0.4)


def _icon_boot(c, cx, cy, s):
    # a winged sneaker: speed
    for i in range(3):
        y = cy - 3 * s + i * 3.5 * s
        c.fill(c.line([(cx - 11 * s, y), (cx - 6 * s, y)], 1.4 * s), "#ffffff", 0.85)
    shoe = c.poly([(cx - 4 * s, cy - 6 * s), (cx + 1.5 * s, cy - 6 * s), (cx + 2.5 * s, cy - 1 * s),
                   (cx + 9 * s, cy + 2 * s), (cx + 9.5 * s, cy + 6 * s), (cx - 5 * s, cy + 6 * s)])
    c.paint(shoe, "#e8413c", ow=0.8, k=2.5 * s)
    c.paint(c.rect(cx - 5.5 * s, cy + 5 * s, cx + 10 * s, cy + 8 * s, 1.3 * s), "#fffdf5", ow=0.6, k=1 * s)
    wing = c.poly([(cx - 3 * s, cy - 5 * s), (cx - 9 * s, cy - 11 * s), (cx - 5 * s, cy - 11.5 * s),
                   (cx - 1 * s, cy - 6 * s)])
    c.paint(wing, "#fffdf5", ow=0.6, k=1.2 * s)


def _ghost(c, cx, cy, s, alpha=1.0, col="#f2f0ff"):
    body = c.circle(cx, cy - 2 * s, 8 * s) + c.rect(cx - 8 * s, cy - 2 * s, cx + 8 * s, cy + 7 * s)
    for i in range(3):
        body = body + c.circle(cx - 5.3 * s + i * 5.3 * s, cy + 7 * s, 2.7 * s)
    body = np.clip(body, 0, 1)
    for i in range(2):
        body = body * (1 - c.circle(cx - 2.65 * s + i * 5.3 * s, cy + 9.2 * s, 2.6 * s))
    c.paint(body, col, ow=0.8, k=3 * s, alpha=alpha)
    for x in (-3, 3):
        c.fill(c.ellipse(cx + x * s, cy - 2.5 * s, 1.5 * s, 2.1 * s), INK, alpha)
    c.fill(c.ellipse(cx, cy + 2.3 * s, 1.6 * s, 1.2 * s), INK, alpha)


def _sparkle(c, x, y, r, col="#ffffff"):
    c.paint(c.star(x, y, r, r * 0.28, 4, 0), col, ow=0, k=r * 0.3, shade=0.1)


def _coin(c, cx, cy, r, gold=True):
    face, rim = (GOLD, GOLD_DARK) if gold else (SILVER, SILVER_DARK)
    c.paint(c.circle(cx, cy, r), rim, ow=0.9 * r / 8, k=r * 0.3)
    c.paint(c.circle(cx, cy - r * 0.04, r * 0.78), face, ow=0, k=r * 0.3, gloss=0.6)
    star = c.star(cx, cy, r * 0.45, r * 0.2, 5)
    c.fill(star, darken(face, 0.25), 0.8)
    c.fill(c.arc(cx, cy, r * 0.62, r * 0.62, 200, 250, r * 0.1), "#ffffff", 0.8)


def coin(gold=True, size=24):
    c = Canvas(size, size)
    _coin(c, size / 2, size / 2, size * 0.44, gold)
    c.sticker(size / 24)
    return c.image()


PACK_COLOURS = {1: "#e8553c", 2: "#f7931e", 3: "#3a86ff", 4: "#8e5bd8", 5: "#2aa89c", 6: "#2fae60"}


def bonus_pack(kind):
    """A bonus pack lying on a tile: a glass bubble in the bonus's colour,
    the bonus inside it, a shadow on the floor below."""
    c = Canvas(40, 40)
    p = Pen(c)
    col = PACK_COLOURS[kind]
    p.fill(blur(p.ell(20, 35.5, 12, 3.2), 4), "#1d1230", 0.4)
    ball = p.circ(20, 19, 16)
    c.fill(ball, c.rgrad(lighten(col, 0.75), lighten(col, 0.2), 15, 13, 20))
    ring = ball - p.circ(20, 19, 13.6)
    c.paint(np.clip(ring, 0, 1), col, ow=0.6, k=1.5, shade=0.35, light=0.3)
    cx, cy = 20, 19
    if kind == 1:
        _icon_bomb(c, cx, cy, 0.85)
    elif kind == 2:
        _icon_flame(c, cx - 1, cy, 0.85)
    elif kind == 3:
        _icon_boot(c, cx, cy, 0.85)
    elif kind == 4:
        _ghost(c, cx, cy + 0.5, 0.9, alpha=0.8)
        _sparkle(c, 26.5, 11.5, 2.6)
        _sparkle(c, 13, 25, 1.8)
    elif kind in (5, 6):
        _coin(c, cx, cy, 9.5, gold=(kind == 6))
    # the glass: a bright arc at the top left, a small glint at the bottom right
    p.fill(p.arc(20, 19, 11.5, 11.5, 200, 255, 2.2), "#ffffff", 0.75)
    p.fill(p.circ(27.5, 26.5, 1.3), "#ffffff", 0.6)
    c.sticker(0.6)
    return c.image()


POWERUP_NAMES = ["shield", "bomb_up", "speed_up", "fire_up", "trap", "invisibility"]
POWERUP_COLOURS = {"shield": "#3a86ff", "bomb_up": "#e8553c", "speed_up": "#ffb000", "fire_up": "#f7731e",
                   "trap": "#2fae60", "invisibility": "#8e5bd8"}


def _shield_emblem(c, cx, cy, s):
    pts = [(cx, cy - 10 * s), (cx + 8.5 * s, cy - 6.5 * s), (cx + 7.5 * s, cy + 3 * s), (cx, cy + 10.5 * s),
           (cx - 7.5 * s, cy + 3 * s), (cx - 8.5 * s, cy - 6.5 * s)]
    c.paint(c.poly(pts), "#d9e0ea", ow=0.8, k=2.5 * s, gloss=0.5)
    inner = [(cx, cy - 6.5 * s), (cx + 5.2 * s, cy - 4.3 * s), (cx + 4.6 * s, cy + 1.8 * s), (cx, cy + 6.8 * s)]
    c.fill(c.poly(inner), "#3a86ff")
    c.fill(c.poly([(cx, cy - 6.5 * s), (cx - 5.2 * s, cy - 4.3 * s), (cx - 4.6 * s, cy + 1.8 * s),
                   (cx, cy + 6.8 * s)]), "#e8413c")


def _trap_emblem(c, cx, cy, s):
    teeth = []
    for i in range(10):
        a = math.radians(i * 36)
        teeth.append(c.poly([(cx + 6 * s * math.cos(a - 0.25), cy + 6 * s * math.sin(a - 0.25)),
                             (cx + 10 * s * math.cos(a), cy + 10 * s * math.sin(a)),
                             (cx + 6 * s * math.cos(a + 0.25), cy + 6 * s * math.sin(a + 0.25))]))
    c.paint(np.clip(sum(teeth), 0, 1), "#fffdf5", ow=0.6, k=1 * s)
    c.paint(c.circle(cx, cy, 6.8 * s), "#6c7a96", ow=0.8, k=2 * s)
    c.paint(c.circle(cx, cy, 2.6 * s), "#ff3a2a", ow=0.5, k=1 * s, gloss=0.8)


def powerup_icon(name, size=32):
    """Round badge icons of the bought power-ups (HUD, inventory, store)."""
    c = Canvas(size, size)
    s = size / 32.0
    col = POWERUP_COLOURS[name]
    r = 14.5 * s
    cx = cy = size / 2
    c.paint(c.circle(cx, cy, r), darken(col, 0.25), ow=0.9 * s, k=2 * s)
    c.paint(c.circle(cx, cy - 0.8 * s, r - 1.6 * s), col, ow=0, k=4 * s, gloss=0.5)
    _powerup_emblem(c, name, cx, cy, 0.72 * s, s)
    c.sticker(0.8 * s)
    return c.image()


def _powerup_emblem(c, name, cx, cy, k, s):
    """A kind's emblem at scale k; s places the invisibility's sparkle."""
    if name == "shield":
        _shield_emblem(c, cx, cy, k * 1.05)
    elif name == "bomb_up":
        _icon_bomb(c, cx, cy, k)
    elif name == "speed_up":
        _icon_bolt(c, cx, cy, k * 1.1)
    elif name == "fire_up":
        _icon_flame(c, cx, cy, k)
    elif name == "trap":
        _trap_emblem(c, cx, cy, k * 1.1)
    elif name == "invisibility":
        _ghost(c, cx, cy, k * 1.05, alpha=0.85)
        _sparkle(c, cx + 7 * s, cy - 7 * s, 2.6 * s)


def store_card(name, size=50):
    """The store's picture of a kind on sale: a rounded card in the kind's
    colour with rays behind its emblem, drawn large, and a price-tag corner."""
    c = Canvas(size, size)
    s = size / 50.0
    # the yellow bolt needs a deeper card than its icon's to stand out
    col = darken(POWERUP_COLOURS[name], 0.22) if name == "speed_up" else POWERUP_COLOURS[name]
    card = c.rect(2 * s, 2 * s, size - 2 * s, size - 2 * s, 9 * s)
    c.paint(card, darken(col, 0.1), ow=1.0 * s, k=3 * s, shade=0.3, light=0.4)
    cx = cy = size / 2
    rays = np.zeros((c.H, c.W), np.float32)
    for i in range(12):
        a0 = math.radians(i * 30)
        a1 = a0 + math.radians(12)
        rays = np.maximum(rays, c.poly([(cx, cy), (cx + 40 * s * math.cos(a0), cy + 40 * s * math.sin(a0)),
                                        (cx + 40 * s * math.cos(a1), cy + 40 * s * math.sin(a1))]))
    c.fill(rays * c.rect(4 * s, 4 * s, size - 4 * s, size - 4 * s, 7 * s), lighten(col, 0.45), 0.35)
    c.fill(blur(c.circle(cx, cy, 15 * s), 6), "#fffdf5", 0.7)
    _powerup_emblem(c, name, cx, cy + 0.5 * s, 1.15 * s, 1.15 * s)
    # a little tag in the corner: it is for sale
    tag = c.poly([(size - 15 * s, 3 * s), (size - 3 * s, 3 * s), (size - 3 * s, 15 * s)])
    c.paint(tag, "#ffd23f", ow=0.6 * s, k=1 * s)
    c.fill(c.circle(size - 7 * s, 7 * s, 1.3 * s), INK)
    c.sticker(0.8 * s)
    return c.image()


# ------------------------------------------------------- crown and shield

def crown(w=32, h=24, shine=0.0):
    c = Canvas(w, h)
    s = w / 32.0
    pts = [(3 * s, 20 * s), (2 * s, 6 * s), (9.5 * s, 12 * s), (16 * s, 3 * s), (22.5 * s, 12 * s),
           (30 * s, 6 * s), (29 * s, 20 * s)]
    c.paint(c.poly(pts), GOLD, ow=0.9 * s, k=3 * s, gloss=0.5)
    c.paint(c.rect(3 * s, 17 * s, 29 * s, 22 * s, 1.5 * s), GOLD_DARK, ow=0.8 * s, k=1.5 * s)
    for x, col in ((9 * s, "#3a86ff"), (16 * s, "#e8413c"), (23 * s, "#2fae60")):
        c.paint(c.circle(x, 19.5 * s, 1.7 * s), col, ow=0.5 * s, k=0.8 * s, gloss=0.7)
    for x, y in ((2 * s, 6 * s), (16 * s, 3 * s), (30 * s, 6 * s)):
        c.paint(c.circle(x, y, 1.9 * s), "#fff1a8", ow=0.5 * s, k=0.8 * s)
    c.sticker(1.0 * s)
    if shine:
        _sparkle(c, 24 * s, 8 * s, 3.5 * s * shine)
    return c.image()


def crown_win_frames(n=8):
    """The winner's crown above the head: drops in, bounces, sparkles (48 x 48)."""
    base = crown(36, 27)
    out = []
    ys = [-11, -5, 0, -4, 0, -1.5, 0, 0]
    for f in range(n):
        img = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
        im = base
        if f == 2:
            im = base.resize((40, 24), Image.LANCZOS)
        y = int(round(12 + ys[f] - (im.height - 27) / 2))
        premul_paste(img, im, (24 - im.width // 2, y))
        if f >= 3:
            sp = Canvas(48, 48)
            phase = (f - 3) / 4.0
            for i, (x, yy) in enumerate(((8, 10), (40, 8), (36, 36), (10, 34))):
                r = 3.5 * abs(math.sin(math.pi * (phase + i * 0.25)))
                if r > 0.6:
                    _sparkle(sp, x, yy, r, "#fff1a8")
            img.alpha_composite(sp.image())
        out.append(img)
    return out


def shield_frame(frame, n=4):
    """A soft bubble around a player: 52 x 56, its point (26, 36) on the player's."""
    c = Canvas(52, 56)
    cx, cy, r = 26, 26, 23
    bub = c.circle(cx, cy, r)
    c.fill(bub, "#7fd6ff", 0.18)
    rim = bub - c.circle(cx, cy, r - 2.2)
    c.fill(blur(rim, c.ss), "#bff0ff", 0.85)
    a0 = frame * 360 / n
    c.fill(c.arc(cx, cy, r - 4, r - 4, 200 + a0 * 0.25, 250 + a0 * 0.25, 2.2), "#ffffff", 0.8)
    c.fill(c.arc(cx, cy, r - 4, r - 4, 20 + a0 * 0.25, 40 + a0 * 0.25, 1.6), "#ffffff", 0.45)
    _sparkle(c, cx + r * 0.6 * math.cos(math.radians(a0 - 45)), cy + r * 0.6 * math.sin(math.radians(a0 - 45)), 2.5)
    return c.image()


# ---------------------------------------------------------------- clouds

CLOUD_SHAPES = {
    1: (150, 78, [(40, 48, 24), (70, 36, 30), (104, 46, 24), (124, 54, 16), (24, 56, 14), (86, 56, 20)]),
    2: (120, 66, [(34, 40, 20), (60, 30, 24), (88, 40, 20), (104, 48, 12), (20, 48, 12)]),
    3: (184, 88, [(36, 56, 22), (66, 40, 30), (102, 34, 32), (138, 46, 26), (160, 58, 16), (18, 62, 12),
                  (120, 62, 18)]),
    4: (96, 56, [(28, 36, 16), (50, 26, 20), (72, 34, 16), (16, 42, 10), (84, 42, 9)]),
}
# The clouds of a sky (the start screen's) are seen from below; the ones
# that drift over the field around the arena are seen from above, brighter,
# each casting a soft shadow on the grass below and to the right of it.
CLOUD_SHADOW = (10, 16)


def _cloud_mask(c, w, h, blobs):
    m = np.zeros((c.H, c.W), np.float32)
    for x, y, r in blobs:
        m = np.maximum(m, c.circle(x, y, r))
    m = m * (1 - c.rect(0, h - 8, w, c.h))
    m = blur(m, 4)
    return np.clip((m - 0.3) / 0.4, 0, 1)


def cloud(n):
    w, h, blobs = CLOUD_SHAPES[n]
    c = Canvas(w, h, ss=2)
    m = _cloud_mask(c, w, h, blobs)
    col = c.vgrad("#ffffff", "#d6e4f5", h * 0.35, h * 0.95)
    c.fill(m, col, 0.78)
    return c.image()


def field_cloud(n):
    w, h, blobs = CLOUD_SHAPES[n]
    dx, dy = CLOUD_SHADOW
    c = Canvas(w + dx + 4, h + dy + 4, ss=2)
    m = _cloud_mask(c, w, h, blobs)
    shadow = np.roll(np.roll(m, dy * c.ss, axis=0), dx * c.ss, axis=1)
    c.fill(blur(shadow, 6), "#16321f", 0.2)
    col = c.vgrad("#ffffff", "#d6e4f5", h * 0.35, h * 0.95)
    c.fill(m, col, 0.85)
    # A brighter crown on the sunny side of each puff.
    hi = np.zeros((c.H, c.W), np.float32)
    for x, y, r in blobs:
        hi = np.maximum(hi, c.circle(x - r * 0.25, y - r * 0.3, r * 0.55))
    c.fill(blur(hi, 5) * m, "#ffffff", 0.35)
    return c.image()


# ------------------------------------------------------------- name tags

def name_plate(kind, w=64, h=16):
    """kind 1: other players, 2: own player, 3: bonus popup plate."""
    col = {1: "#26365e", 2: "#ff8a3d", 3: "#ffd23f"}[kind]
    c = Canvas(w, h)
    c.paint(c.rect(1, 1, w - 1, h - 1, (h - 2) / 2), col, ow=1.0, k=3, shade=0.2, light=0.3)
    c.fill(c.rect(4, 2.5, w - 4, 5, 1.2), "#ffffff", 0.22)
    return c.image()


def three_slice(img, cap):
    w, h = img.size
    return img.crop((0, 0, cap, h)), img.crop((cap, 0, w - cap, h)).resize((4, h)), img.crop((w - cap, 0, w, h))


# --------------------------------------------------------------- controls

JOY = 104


def joystick_base(lit=None):
    """lit: one of up/down/left/right whose arrow is highlighted, or None."""
    c = Canvas(JOY, JOY)
    cx = cy = JOY / 2
    c.fill(c.circle(cx, cy, 50), "#1d1230", 0.35)
    c.fill(c.circle(cx, cy, 50) - c.circle(cx, cy, 46), "#ffffff", 0.5)
    c.fill(c.circle(cx, cy, 30) - c.circle(cx, cy, 28.5), "#ffffff", 0.25)
    for d, ang in (("right", 0), ("down", 90), ("left", 180), ("up", 270)):
        a = math.radians(ang)
        tip = (cx + 43 * math.cos(a), cy + 43 * math.sin(a))
        b1 = (cx + 35 * math.cos(a) - 7 * math.sin(a), cy + 35 * math.sin(a) + 7 * math.cos(a))
        b2 = (cx + 35 * math.cos(a) + 7 * math.sin(a), cy + 35 * math.sin(a) - 7 * math.cos(a))
        on = lit is not None and d in lit
        c.paint(c.poly([tip, b1, b2]), "#ffd23f" if on else "#ffffff", ow=0.8, k=1.5, alpha=1.0 if on else 0.7)
    return c.image()


def joystick_knob(size=46):
    c = Canvas(size, size)
    cx = cy = size / 2
    c.fill(blur(c.circle(cx + 1.5, cy + 2.5, size * 0.42), c.ss * 2), "#1d1230", 0.4)
    c.fill(c.circle(cx, cy, size * 0.42), c.rgrad("#f4f7ff", "#9aa8c8", cx - 6, cy - 7, size * 0.55))
    c.paint(c.circle(cx, cy, size * 0.42), "#c8d2e8", ow=1.0, shade=0.2, light=0, alpha=0.4)
    c.fill(c.circle(cx, cy, size * 0.25), "#ffffff", 0.35)
    g = c.ellipse(cx - 6, cy - 8, 6, 3.5, rot=-30)
    c.fill(blur(g, c.ss), "#ffffff", 0.8)
    return c.image()


# the nine joystick pictures: none, up, up+left, left, left+down, down,
# down+right, right, up+right
JOY_LOOKS = [(), ("up",), ("up", "left"), ("left",), ("left", "down"), ("down",), ("down", "right"), ("right",),
             ("up", "right")]


# How far a held knob moves from the middle: its rim (46 * 0.42 px) stays
# short of the arrows, which start 35 px out.
KNOB_TRAVEL = 12


def joystick_look(n):
    dirs = JOY_LOOKS[n - 1]
    img = joystick_base(dirs)
    knob = joystick_knob()
    dx = (1 if "right" in dirs else -1 if "left" in dirs else 0)
    dy = (1 if "down" in dirs else -1 if "up" in dirs else 0)
    if dx and dy:
        dx, dy = dx * 0.71, dy * 0.71
    # The knob leans towards the held arrows but stops inside them, so the
    # lit arrow stays in sight beside it.
    x = JOY / 2 + dx * KNOB_TRAVEL - knob.width / 2
    y = JOY / 2 + dy * KNOB_TRAVEL - knob.height / 2
    img.alpha_composite(knob, (int(round(x)), int(round(y))))
    return img


BTN = 76


def round_button(kind, pressed=False):
    """Touch buttons: bomb, trap, sprint, chat; picture 2 is the held look."""
    col = {"bomb": "#e8413c", "trap": "#2fae60", "sprint": "#ffb000", "chat": "#3a86ff"}[kind]
    c = Canvas(BTN, BTN)
    cx = cy = BTN / 2
    down = 3 if pressed else 0
    c.fill(blur(c.circle(cx + 1, cy + 5, 33), c.ss * 3), "#1d1230", 0.25 if pressed else 0.4)
    c.paint(c.circle(cx, cy + 4, 33), darken(col, 0.35), ow=1.2, k=3)
    face = c.circle(cx, cy + down, 33)
    c.paint(face, darken(col, 0.15) if pressed else col, ow=1.2, k=6, gloss=0.0 if pressed else 0.45)
    c.fill(c.circle(cx, cy + down, 27.5) - c.circle(cx, cy + down, 26), "#ffffff", 0.3)
    y = cy + down
    if kind == "bomb":
        _icon_bomb(c, cx + 1, y + 1, 1.75, plus=False)
    elif kind == "trap":
        _trap_emblem(c, cx, y, 1.55)
    elif kind == "sprint":
        _icon_boot(c, cx + 2, y + 1, 1.55)
    elif kind == "chat":
        bub = c.rect(cx - 16, y - 12, cx + 16, y + 9, 8) + c.poly([(cx - 8, y + 6), (cx - 12, y + 16), (cx + 1, y + 8)])
        c.paint(np.clip(bub, 0, 1), "#fffdf5", ow=1.0, k=3)
        for dx in (-8, 0, 8):
            c.fill(c.circle(cx + dx, y - 1.5, 2.4), col)
    c.sticker(1.0)
    return c.image()


# ---------------------------------------------------------------- overlays

def speed_fx(frame):
    """Speed lines streaming behind a sprinting player (40 x 52, same anchor as a figure)."""
    c = Canvas(40, 52)
    rnd = random.Random(frame * 13)
    for i in range(5):
        y = 14 + i * 6 + rnd.uniform(-1.5, 1.5)
        x0 = 2 + rnd.uniform(0, 6)
        ln = rnd.uniform(8, 14)
        c.fill(c.line([(x0, y), (x0 + ln, y)], 1.6), "#ffffff", 0.75)
    c.fill(blur(c.ellipse(20, 46, 14, 4), c.ss * 2), "#ffd23f", 0.35)
    return c.image()


def invisibility_fx(frame):
    """Sparkles circling an invisible player (40 x 52, same anchor as a figure)."""
    c = Canvas(40, 52)
    for i in range(4):
        a = math.radians(frame * 30 + i * 90)
        x = 20 + 15 * math.cos(a)
        y = 28 + 18 * math.sin(a)
        r = 2.2 + 1.2 * ((i + frame) % 2)
        _sparkle(c, x, y, r, "#e6dcff")
    return c.image()
