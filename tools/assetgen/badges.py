"""Achievement badges 1..24: eight themes, each in bronze, silver and gold.

The tier sets the frame (bronze: round medal on a ribbon, silver: a crest
shield, gold: a rosette with laurels) and the number of stars under the
emblem, so a badge's rank reads before its emblem does."""

import math

import numpy as np

from gfx import Canvas
from palette import INK, GOLD, GOLD_DARK, SILVER, SILVER_DARK, BRONZE, BRONZE_DARK
import match
import characters

SIZE = 64

THEMES = [
    ("matches_played", "Arena regular: matches played"),
    ("matches_won", "Champion: matches won"),
    ("bombs_placed", "Bomber: bombs placed"),
    ("blocks_destroyed", "Demolisher: blocks destroyed"),
    ("kill", "Hunter: opponents caught"),
    ("death", "Phoenix: times exploded"),
    ("sudden_death", "Last stand: caught by sudden death"),
    ("bonus", "Collector: bonus packs picked up"),
]
TIERS = [("bronze", BRONZE, BRONZE_DARK), ("silver", SILVER, SILVER_DARK), ("gold", GOLD, GOLD_DARK)]
RIBBON = {"bronze": ("#3a86ff", "#e8413c"), "silver": ("#8e5bd8", "#2ec4b6"), "gold": ("#e8413c", "#ffd23f")}


def _frame(c, tier, face, rim):
    cx = SIZE / 2
    a, b = RIBBON[tier]
    if tier == "bronze":
        c.paint(c.poly([(18, 2), (29, 2), (36, 26), (25, 28)]), a, ow=0.9, k=2)
        c.paint(c.poly([(46, 2), (35, 2), (28, 26), (39, 28)]), b, ow=0.9, k=2)
        c.paint(c.circle(cx, 38, 23), rim, ow=1.0, k=5, gloss=0.3)
        c.paint(c.circle(cx, 38, 18.5), face, ow=0.8, k=5, gloss=0.4)
        return (cx, 37.5, 1.0)
    if tier == "silver":
        c.paint(c.poly([(10, 40), (3, 56), (13, 52), (17, 60), (22, 46)]), a, ow=0.9, k=2)
        c.paint(c.poly([(54, 40), (61, 56), (51, 52), (47, 60), (42, 46)]), a, ow=0.9, k=2)
        pts = [(cx, 3), (cx + 25, 11), (cx + 22, 38), (cx, 61), (cx - 22, 38), (cx - 25, 11)]
        c.paint(c.poly(pts), rim, ow=1.0, k=6, gloss=0.3)
        inner = [(cx, 8.5), (cx + 19.5, 14.5), (cx + 17, 36.5), (cx, 55), (cx - 17, 36.5), (cx - 19.5, 14.5)]
        c.paint(c.poly(inner), face, ow=0.8, k=5, gloss=0.45)
        return (cx, 29, 0.95)
    # gold: rosette with laurels
    for side in (-1, 1):
        for i in range(5):
            ang = math.radians(200 - i * 26) if side < 0 else math.radians(-20 + i * 26)
            x = cx + 28 * math.cos(ang) * (1 if side > 0 else 1)
            y = 34 - 24 * math.sin(ang) * -1
            c.paint(c.ellipse(x, y, 5.2, 2.6, rot=math.degrees(ang) + 90 * side), "#5cc93b", ow=0.7, k=1.5)
    c.paint(c.poly([(22, 44), (16, 63), (24, 58), (29, 63), (31, 46)]), a, ow=0.9, k=2)
    c.paint(c.poly([(42, 44), (48, 63), (40, 58), (35, 63), (33, 46)]), b, ow=0.9, k=2)
    scal = np.zeros((c.H, c.W), np.float32)
    for i in range(16):
        ang = math.radians(i * 22.5)
        scal = np.maximum(scal, c.circle(cx + 22 * math.cos(ang), 31 + 22 * math.sin(ang), 5.5))
    scal = np.maximum(scal, c.circle(cx, 31, 23))
    c.paint(scal, rim, ow=1.0, k=5, gloss=0.2)
    c.paint(c.circle(cx, 31, 19.5), face, ow=0.8, k=5, gloss=0.45)
    return (cx, 30.5, 1.0)


def _emblem(c, theme, cx, cy, s):
    if theme == "matches_played":
        sub = Canvas(40, 52, c.ss)
        characters.draw_figure(sub, 1, "down", 2, shadow=False)
        img = sub.image()
        from gfx import from_image
        from PIL import Image
        im = img.resize((int(30 * s), int(39 * s)), Image.LANCZOS)
        c.paste(from_image(im, c.ss), cx - im.width / 2, cy - im.height / 2 - 1)
    elif theme == "matches_won":
        from gfx import from_image
        im = match.crown(30, 22)
        c.paste(from_image(im, c.ss), cx - 15, cy - 11)
    elif theme == "bombs_placed":
        match._icon_bomb(c, cx, cy, 1.25 * s, plus=False)
    elif theme == "blocks_destroyed":
        c.paint(c.rect(cx - 11 * s, cy - 10 * s, cx + 11 * s, cy + 11 * s, 2), "#e3a65c", ow=0.9, k=3)
        c.fill(c.line([(cx - 8 * s, cy + 7 * s), (cx + 8 * s, cy - 7 * s)], 2.6 * s), "#c98442")
        c.fill(c.line([(cx - 1 * s, cy - 11 * s), (cx + 2 * s, cy - 3 * s), (cx - 2 * s, cy + 2 * s),
                       (cx + 1 * s, cy + 11 * s)], 1.6 * s), INK)
    elif theme == "kill":
        pts = []
        for i in range(16):
            r = (13 if i % 2 == 0 else 6.5) * s
            a = math.radians(i * 22.5 - 90)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        c.paint(c.poly(pts), match.FIRE_OUT, ow=0.9, k=3, ink="#8a1f1a")
        c.fill(c.circle(cx, cy, 5 * s), match.FIRE_HOT)
    elif theme == "death":
        match._ghost(c, cx, cy, 1.25 * s)
    elif theme == "sudden_death":
        from gfx import from_image
        import tiles
        from PIL import Image
        im = tiles.sudden_death_block().resize((int(26 * s), int(26 * s)), Image.LANCZOS)
        c.paste(from_image(im, c.ss), cx - im.width / 2, cy - im.height / 2)
    elif theme == "bonus":
        match._icon_bolt(c, cx, cy, 1.15 * s)


def badge(n):
    """Badge id n (1..24): theme (n - 1) // 3, tier (n - 1) % 3."""
    theme = THEMES[(n - 1) // 3][0]
    tier, face, rim = TIERS[(n - 1) % 3]
    c = Canvas(SIZE, SIZE)
    cx, cy, s = _frame(c, tier, face, rim)
    _emblem(c, theme, cx, cy - 1, s * 0.95)
    stars = (n - 1) % 3 + 1
    sy = {"bronze": 54.5, "silver": 46.5, "gold": 45.5}[tier]
    for i in range(stars):
        x = cx + (i - (stars - 1) / 2) * 8
        c.paint(c.star(x, sy, 3.9, 1.7), "#ffd23f", ow=0.8, k=1.2)
    c.sticker(1.0)
    return c.image()


def badge_role(n):
    theme, desc = THEMES[(n - 1) // 3]
    tier = TIERS[(n - 1) % 3][0]
    return theme, tier, desc
