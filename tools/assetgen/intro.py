"""Pieces of the opening animation and the storyboard that composes them.

The intro runs 175 ticks at 20 per second in two segments (ticks 2-54 and
55-175, the skip control jumps between them), so every piece is a still
that the layout moves, scales and fades; the storyboard in the manifest
gives one way to time them."""

import random

import numpy as np

from gfx import Canvas, blur
from palette import INK
import match

W, H = 735, 450


def background():
    """Night over a glowing grid floor."""
    rnd = random.Random(21)
    c = Canvas(W, H, ss=2)
    c.fill(c.full(), c.vgrad("#140d2e", "#2b1a5c", 0, H * 0.62))
    horizon = H * 0.58
    floor = c.rect(0, horizon, W, H)
    c.fill(floor, c.vgrad("#2a1a5a", "#12264f", horizon, H))
    stars = c.sketch()
    for _ in range(120):
        stars.circle(rnd.uniform(0, W), rnd.uniform(0, horizon - 10), rnd.uniform(0.5, 1.4))
    c.fill(stars.mask(), "#ffffff", 0.75)
    lines = c.sketch()
    vx = W / 2
    for i in range(-14, 15):
        lines.line([(vx + i * 8, horizon), (vx + i * 90, H + 40)], 1.2)
    y = horizon
    step = 5
    while y < H:
        lines.line([(0, y), (W, y)], 1.0 + (y - horizon) / 80)
        step *= 1.35
        y += step
    m = lines.mask() * floor
    c.fill(blur(m, 3), "#4fd8ff", 0.6)
    c.fill(m, "#9ff0ff", 0.8)
    c.fill(blur(c.rect(0, horizon - 3, W, horizon + 3), 10), "#ff7ad9", 0.7)
    c.fill(c.radial(W / 2, horizon, 380, 120), "#ff7ad9", 0.25)
    return c.image()


BOMB_SIZE = 200


def big_bomb():
    """The big bomb of the intro, fuse unlit; the spark is a separate piece."""
    c = Canvas(BOMB_SIZE, BOMB_SIZE)
    s = BOMB_SIZE / 40.0
    cx, cy, r = 19 * s, 23.5 * s, 12.6 * s
    fuse = [(24.5 * s, 11.0 * s), (27 * s, 7 * s), (31 * s, 5.5 * s), (33 * s, 7.5 * s)]
    c.fill(c.line(fuse, 1.9 * s), INK)
    c.fill(c.line(fuse, 1.1 * s), "#d9b38c")
    cap = c.poly([(20 * s, 12.5 * s), (25.5 * s, 9.5 * s), (28.5 * s, 14.5 * s), (23 * s, 17.5 * s)])
    match._bomb_body(c, cx, cy, r)
    c.paint(cap, "#8d99ab", ow=0.8 * s * 0.5, k=1.2 * s, gloss=0.5)
    # a friendly face: the intro bomb is a character
    for x in (14.5, 22):
        c.paint(c.ellipse(x * s, 22 * s, 2.2 * s, 2.9 * s), "#ffffff", ow=0.5 * s * 0.5, k=1 * s, shade=0.1, light=0)
        c.fill(c.ellipse((x + 0.4) * s, 22.6 * s, 1.3 * s, 1.9 * s), INK)
        c.fill(c.circle((x - 0.3) * s, 21.6 * s, 0.55 * s), "#ffffff")
    c.fill(c.arc(18.5 * s, 27 * s, 2.6 * s, 1.6 * s, 20, 160, 0.8 * s), INK)
    c.sticker(1.0 * s * 0.6)
    return c.image(), [(p[0], p[1]) for p in fuse]


def fuse_spark(frame):
    c = Canvas(48, 48)
    match._spark(c, 24, 24, 9 + 2 * (frame % 2), frame)
    return c.image()


def flash():
    c = Canvas(W, H, ss=1)
    c.fill(c.radial(W / 2, H / 2, W * 0.7, H * 0.9, 0.7), "#fffbe0")
    return c.image()


def blast_ring(size=400):
    c = Canvas(size, size, ss=2)
    cx = size / 2
    ring = c.circle(cx, cx, size * 0.47) - c.circle(cx, cx, size * 0.38)
    c.fill(blur(np.clip(ring, 0, 1), 12), "#ff9a1f", 0.8)
    ring2 = c.circle(cx, cx, size * 0.455) - c.circle(cx, cx, size * 0.41)
    c.fill(blur(np.clip(ring2, 0, 1), 4), "#fff3a0", 0.9)
    return c.image()


def spark(n):
    col = {1: "#ffe066", 2: "#ff9a1f", 3: "#ffffff"}[n]
    c = Canvas(24, 24)
    c.fill(blur(c.circle(12, 12, 8), c.ss * 2), col, 0.5)
    c.paint(c.star(12, 12, 10, 3, 4, 0), col, ow=0, k=2, shade=0.1)
    return c.image()


def smoke(n):
    rnd = random.Random(n * 7)
    c = Canvas(64, 64)
    m = np.zeros((c.H, c.W), np.float32)
    for _ in range(5):
        m = np.maximum(m, c.circle(32 + rnd.uniform(-12, 12), 34 + rnd.uniform(-10, 8), rnd.uniform(10, 16)))
    c.paint(m, "#9a93ab", ow=0.8, ink="#5d5670", k=6, shade=0.3, light=0.3, alpha=0.85)
    return c.image()


def shine(w=120, h=140):
    """A slanted light band to sweep across the logo."""
    c = Canvas(w, h, ss=2)
    band = c.poly([(w * 0.35, 0), (w * 0.65, 0), (w * 0.45, h), (w * 0.15, h)])
    c.fill(blur(band, 8), "#ffffff", 0.6)
    return c.image()


STORYBOARD = {
    "fps": 20,
    "note": "One way to compose the intro from intro/*.png on the 735x450 stage. Ticks are screen ticks; "
            "segment 1 is ticks 2-54, segment 2 ticks 55-175; positions are picture centres.",
    "segment_1": [
        {"ticks": "2-175", "piece": "intro/background.png", "at": [367, 225]},
        {"ticks": "2-14", "piece": "intro/bomb.png", "from": [367, -120], "to": [367, 250],
         "ease": "in (falling)"},
        {"ticks": "14-20", "piece": "intro/bomb.png", "scale": "1.0 -> 1.15x0.85 -> 1.0 (squash on landing)",
         "at": [367, 250]},
        {"ticks": "20-54", "piece": "intro/fuse_spark_1..4.png", "cycle": "one picture per tick",
         "path": "along bomb fuse points (manifest 'fuse_points', bomb picture pixels) from the last "
                 "point to the first"},
        {"ticks": "40-54", "piece": "intro/bomb.png", "shake": "+-3 px, growing", "tint": "towards red"},
    ],
    "segment_2": [
        {"ticks": "55-58", "piece": "intro/flash.png", "alpha": "0 -> 1"},
        {"ticks": "58-70", "piece": "intro/flash.png", "alpha": "1 -> 0"},
        {"ticks": "55-68", "piece": "intro/blast_ring.png", "scale": "0.1 -> 2.2", "alpha": "1 -> 0"},
        {"ticks": "55-75", "piece": "intro/smoke_1..3.png", "count": 8, "motion": "outwards 80-160 px, fading"},
        {"ticks": "56-72", "piece": "intro/spark_1..3.png", "count": 14, "motion": "outwards 150-300 px, spinning"},
        {"ticks": "62-100", "piece": "intro/letter_1..8.png", "each": "letter i starts at tick 62+4*(i-1)",
         "motion": "from the stage centre, scale 0 -> 1.25 -> 1.0 over 8 ticks, to its place in the logo "
                   "(letter pictures are logo-sized; place all of them where the logo goes)",
         "logo_at": [367, 170]},
        {"ticks": "100-112", "piece": "intro/shine.png", "motion": "sweeps left to right over the logo"},
        {"ticks": "104-175", "piece": "characters/kind<K>_preview.png", "count": 4,
         "motion": "pop up from below the stage one after the other (kinds 1, 3, 6, 9)"},
        {"ticks": "160-175", "piece": "all", "alpha": "1 -> 0 (fade to the set-up screen)"},
    ],
}
