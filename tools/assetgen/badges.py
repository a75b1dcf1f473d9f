"""Achievement badges: one picture for every badge the web service lists in
assets/content/badges.json, under the image key it names.

The counter a badge counts sets the emblem and the colour of its face; its
rank among the badges of that counter (by threshold) sets the tier: the
frame (bronze: round medal on a ribbon, silver: a crest shield, gold: a
rosette with laurels, legend: a violet star with a gold rim) and the number
of stars under the emblem, so a badge's rank reads before its emblem does."""

import json
import math
import os

import numpy as np

from gfx import Canvas
from palette import INK, GOLD, GOLD_DARK, SILVER, SILVER_DARK, BRONZE, BRONZE_DARK, mix
import match
import characters

SIZE = 64

BADGE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "content", "badges.json")

# counter name: what the badge is for, and the tint of its face
THEMES = {
    "matches_played": ("arena regular: matches played", "#7cc4ff"),
    "matches_won": ("champion: matches won", "#ffe08a"),
    "kill": ("hunter: opponents caught in a blast", "#ff9f8a"),
    "bombs_placed": ("bomber: bombs laid", "#b9c2ff"),
    "blocks_destroyed": ("demolisher: blocks destroyed", "#f5c48f"),
    "death": ("never gives up: times exploded", "#d7c8ff"),
    "sudden_death": ("flattened: caught by sudden death", "#c7ccd6"),
    "got_bombplus": ("arsenal: extra-bomb packs picked up", "#9fe0a8"),
    "got_rangeplus": ("firestorm: fire packs picked up", "#ffc07a"),
    "got_speed": ("speed demon: sprint packs picked up", "#fff08a"),
}
LEGEND, LEGEND_DARK = "#9b5de5", "#5a2d91"
TIERS = [("bronze", BRONZE, BRONZE_DARK), ("silver", SILVER, SILVER_DARK), ("gold", GOLD, GOLD_DARK),
         ("legend", LEGEND, LEGEND_DARK)]
RIBBON = {"bronze": ("#3a86ff", "#e8413c"), "silver": ("#8e5bd8", "#2ec4b6"), "gold": ("#e8413c", "#ffd23f"),
          "legend": ("#ffd23f", "#3a86ff")}


def listed_badges():
    """(image key, counter, tier index, id) of every badge the service lists,
    the tier being the badge's rank among those of its counter."""
    with open(BADGE_LIST) as f:
        entries = json.load(f)
    out = []
    for e in entries:
        same = sorted(x["threshold"] for x in entries if x["counter_name"] == e["counter_name"])
        out.append((e["image"], e["counter_name"], min(same.index(e["threshold"]), len(TIERS) - 1), e["id"]))
    return out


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
    if tier == "legend":
        c.paint(c.poly([(20, 40), (12, 62), (22, 56), (28, 63), (31, 44)]), a, ow=0.9, k=2)
        c.paint(c.poly([(44, 40), (52, 62), (42, 56), (36, 63), (33, 44)]), b, ow=0.9, k=2)
        c.paint(c.star(cx, 30, 30, 21, n=8, rot=-90 + 22.5), GOLD, ow=1.0, k=5, gloss=0.3)
        c.paint(c.star(cx, 30, 26, 18, n=8, rot=-90 + 22.5), rim, ow=0.8, k=5, gloss=0.25)
        c.paint(c.circle(cx, 30, 17), face, ow=0.8, k=5, gloss=0.45)
        return (cx, 29.5, 0.9)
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
    elif theme == "got_bombplus":
        match._icon_bomb(c, cx, cy, 1.2 * s, plus=True)
    elif theme == "got_rangeplus":
        match._icon_flame(c, cx, cy, 1.15 * s, plus=True)
    elif theme == "got_speed":
        match._icon_boot(c, cx + 1 * s, cy, 1.1 * s)


def badge(counter, tier_index):
    """The badge of a counter at a tier (0 bronze, 1 silver, 2 gold, 3 legend)."""
    tier, metal, rim = TIERS[tier_index]
    face = mix(metal, THEMES[counter][1], 0.5)
    c = Canvas(SIZE, SIZE)
    cx, cy, s = _frame(c, tier, face, rim)
    _emblem(c, counter, cx, cy - 1, s * 0.95)
    stars = tier_index + 1
    sy = {"bronze": 54.5, "silver": 46.5, "gold": 45.5, "legend": 44.5}[tier]
    for i in range(stars):
        x = cx + (i - (stars - 1) / 2) * 7.5
        c.paint(c.star(x, sy, 3.9, 1.7), "#ffd23f", ow=0.8, k=1.2)
    c.sticker(1.0)
    return c.image()


def badge_role(counter, tier_index):
    return THEMES[counter][0], TIERS[tier_index][0]
