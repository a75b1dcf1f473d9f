"""Interface icons: light glyphs with the ink outline, made to sit on the
coloured rounded buttons that the layouts draw, plus a few round button
bases, the ping bars, check boxes and the loading spinner."""

import math

import numpy as np

from gfx import Canvas
from palette import INK, darken, GOLD, GOLD_DARK
from pen import Pen
import match

GLYPH = "#fffdf5"


def _finish(c, s, shadow=True):
    c.sticker(1.25 * s)
    if shadow:
        c.drop_shadow(0.8 * s, 1.4 * s, 0.8 * s, 0.35)
    return c.image()


def _speaker(p, col=GLYPH):
    body = p.rect(5, 12, 11, 20, 1) + p.poly([(9, 12), (17, 5.5), (17, 26.5), (9, 20)])
    p.paint(np.clip(body, 0, 1), col, ow=0, k=2, shade=0.25)


def icon(name, size=32):
    c = Canvas(size, size)
    s = size / 32.0
    p = Pen(c, 0, 0, s, box_w=32)
    g = GLYPH
    if name == "sound_on":
        _speaker(p)
        for r in (5.5, 10):
            p.fill(p.arc(17, 16, r, r, -50, 50, 2.4), g)
    elif name == "sound_off":
        _speaker(p)
        p.fill(p.line([(20, 11), (28, 21)], 2.8), "#ff6a5a")
        p.fill(p.line([(28, 11), (20, 21)], 2.8), "#ff6a5a")
    elif name == "music_on" or name == "music_off":
        notes = p.ell(9.5, 23.5, 4.2, 3.3, -20) + p.ell(22.5, 20.5, 4.2, 3.3, -20) + p.rect(11.6, 7, 14, 23) + \
            p.rect(24.6, 4, 27, 20) + p.poly([(11.6, 7), (27, 4), (27, 8.5), (11.6, 11.5)])
        p.paint(np.clip(notes, 0, 1), g, ow=0, k=2, shade=0.25)
        if name == "music_off":
            p.fill(p.line([(5, 5), (27, 27)], 2.8), "#ff6a5a")
    elif name == "settings":
        gear = p.circ(16, 16, 10.5)
        for i in range(8):
            a = math.radians(i * 45)
            pts = [(16 + 9 * math.cos(a - 0.3), 16 + 9 * math.sin(a - 0.3)),
                   (16 + 14 * math.cos(a - 0.18), 16 + 14 * math.sin(a - 0.18)),
                   (16 + 14 * math.cos(a + 0.18), 16 + 14 * math.sin(a + 0.18)),
                   (16 + 9 * math.cos(a + 0.3), 16 + 9 * math.sin(a + 0.3))]
            gear = gear + p.poly(pts)
        gear = np.clip(gear, 0, 1) * (1 - p.circ(16, 16, 4.2))
        p.paint(gear, g, ow=0, k=3, shade=0.25)
    elif name == "menu":
        for y in (8.5, 16, 23.5):
            p.paint(p.rect(5, y - 2.2, 27, y + 2.2, 2.2), g, ow=0, k=1.2, shade=0.2)
    elif name == "refresh":
        p.fill(p.arc(16, 17, 10, 10, -15, 268, 3.6), g)
        p.paint(p.poly([(14, 0.5), (23.5, 7), (14, 13.5)]), g, ow=0, k=1.5, shade=0.2)
    elif name == "exit":
        door = p.rect(5, 4, 19, 28, 2) - p.rect(8, 7, 16, 25.5, 1)
        p.paint(np.clip(door, 0, 1), g, ow=0, k=1.5, shade=0.2)
        arrow = p.rect(12, 14, 23, 18) + p.poly([(21, 9), (29, 16), (21, 23)])
        p.paint(np.clip(arrow, 0, 1), "#ffd23f", ow=0, k=1.5, shade=0.2)
    elif name == "back":
        arrow = p.poly([(4, 16), (15, 5), (15, 11.5), (27, 11.5), (27, 20.5), (15, 20.5), (15, 27)])
        p.paint(arrow, g, ow=0, k=2.5, shade=0.25)
    elif name in ("arrow_left", "arrow_right", "arrow_up", "arrow_down"):
        tri = [(9, 5), (25, 16), (9, 27)]
        rot = {"arrow_right": 0, "arrow_down": 90, "arrow_left": 180, "arrow_up": 270}[name]
        from gfx import rotate_points
        pts = rotate_points(tri, 16, 16, rot)
        p.paint(p.poly(pts), g, ow=0, k=2.5, shade=0.25)
    elif name == "close":
        p.fill(p.line([(8, 8), (24, 24)], 5.2), g)
        p.fill(p.line([(24, 8), (8, 24)], 5.2), g)
    elif name == "check":
        p.fill(p.line([(6, 17), (13, 24), (26, 8)], 5.0), g)
    elif name == "lock":
        p.fill(p.arc(16, 13, 6.5, 7.5, 180, 360, 3.2), "#c9d2e4")
        p.fill(p.line([(9.5, 13), (9.5, 15)], 3.2), "#c9d2e4")
        p.fill(p.line([(22.5, 13), (22.5, 15)], 3.2), "#c9d2e4")
        p.paint(p.rect(6, 14, 26, 29, 3), GOLD, ow=0, k=3, gloss=0.3)
        p.fill(p.circ(16, 20, 2.4) + p.rect(15, 20, 17, 25), INK)
    elif name == "star":
        p.paint(p.star(16, 16.8, 14, 6.2), GOLD, ow=0, k=3, gloss=0.5)
    elif name == "players":
        for (x, y, sc, col) in ((21.5, 10, 0.85, "#c9d2e4"), (11.5, 11, 1.0, g)):
            body = p.ell(x, y + 13 * sc, 8 * sc, 6.5 * sc) * p.rect(0, 0, 32, y + 14 * sc)
            p.paint(body, col, ow=0, k=2, shade=0.25)
            p.paint(p.circ(x, y, 5 * sc), col, ow=0, k=2, shade=0.25)
            if col != g:
                c.sticker(1.25 * s)
    elif name == "chat":
        bub = p.rect(3, 5, 29, 23, 8) + p.poly([(8, 20), (6, 29), (16, 22)])
        p.paint(np.clip(bub, 0, 1), g, ow=0, k=2.5, shade=0.2)
        for x in (10, 16, 22):
            p.fill(p.circ(x, 14, 2.1), "#3a86ff")
    elif name == "send":
        plane = p.poly([(3, 15), (29, 4), (20, 28), (15, 19)])
        p.paint(plane, g, ow=0, k=2.5, shade=0.2)
        p.fill(p.line([(15, 19), (29, 4)], 1.2), "#9aa8c8")
    elif name == "trophy":
        cup = p.poly([(8, 4), (24, 4), (23, 13), (19, 18), (13, 18), (9, 13)])
        p.fill(p.arc(8, 9.5, 4.5, 4.5, 90, 270, 2.0), GOLD_DARK)
        p.fill(p.arc(24, 9.5, 4.5, 4.5, -90, 90, 2.0), GOLD_DARK)
        p.paint(cup, GOLD, ow=0, k=3, gloss=0.5)
        p.paint(p.rect(14, 17, 18, 23), GOLD_DARK, ow=0, k=1)
        p.paint(p.rect(9, 23, 23, 28, 1.5), "#a0522d", ow=0, k=1.5)
        p.fill(p.star(16, 10, 3.5, 1.5), "#fff1a8")
    elif name == "help":
        p.fill(p.arc(16, 11.5, 6, 5.8, 190, 400, 3.8), g)
        p.fill(p.line([(19.5, 16.5), (16, 19), (16, 21)], 3.8), g)
        p.paint(p.circ(16, 26.5, 2.6), g, ow=0, k=1)
    elif name == "info":
        p.paint(p.circ(16, 8, 3), g, ow=0, k=1)
        p.paint(p.rect(12, 13, 19.5, 28, 1.5), g, ow=0, k=1.5)
        p.fill(p.rect(11, 13, 19.5, 15.5, 0.8), g)
        p.fill(p.rect(10.5, 25.5, 21.5, 28, 0.8), g)
    elif name == "cart":
        p.fill(p.line([(2.5, 6), (7, 6), (10.5, 20), (25, 20)], 2.5), g)
        p.paint(p.poly([(7.5, 9), (28.5, 9), (26, 17.5), (9.5, 17.5)]), g, ow=0, k=1.5, shade=0.2)
        p.paint(p.circ(12, 25.5, 2.6) + p.circ(23, 25.5, 2.6), "#c9d2e4", ow=0, k=1)
    elif name == "medal":
        p.paint(p.poly([(8, 2), (14, 2), (18.5, 13), (13.5, 15)]), "#3a86ff", ow=0, k=1.5)
        p.paint(p.poly([(24, 2), (18, 2), (13.5, 13), (18.5, 15)]), "#e8413c", ow=0, k=1.5)
        p.paint(p.circ(16, 20.5, 9), GOLD, ow=0, k=3, gloss=0.4)
        p.fill(p.star(16, 20.8, 5, 2.2), GOLD_DARK)
    elif name == "powerups":
        match._icon_bolt(c, 16 * s, 16 * s, 1.25 * s)
    elif name == "gamepad":
        pad = p.rect(2, 9, 30, 25, 8)
        p.paint(pad, g, ow=0, k=3, shade=0.25)
        p.fill(p.rect(7, 15.8, 14, 18.2) + p.rect(9.3, 13.5, 11.7, 20.5), INK)
        p.fill(p.circ(21, 15, 2), "#e8413c")
        p.fill(p.circ(25, 19, 2), "#3a86ff")
    elif name == "kick":
        boot = p.poly([(7, 4), (15, 4), (15, 16), (26, 19), (28, 27), (5, 27), (7, 16)])
        p.paint(boot, "#a86a3a", ow=0, k=2.5)
        p.fill(p.rect(5, 24, 28, 27), "#5a3a2a")
    elif name == "coin":
        match._coin(c, 16 * s, 16 * s, 13 * s, True)
    elif name == "clock":
        p.paint(p.circ(16, 17, 12.5), g, ow=0, k=3, shade=0.25)
        p.fill(p.rect(14, 1.5, 18, 5, 1), g)
        p.fill(p.line([(16, 17), (16, 9.5)], 2.4), INK)
        p.fill(p.line([(16, 17), (21, 19.5)], 2.4), INK)
    elif name == "level_up":
        p.paint(p.poly([(16, 3), (28, 16), (21, 16), (21, 28), (11, 28), (11, 16), (4, 16)]), "#5cc93b", ow=0, k=3,
                gloss=0.4)
    elif name == "tap":
        p.fill(p.circ(15, 9, 7) - p.circ(15, 9, 5.2), "#ffd23f")
        finger = p.rect(12.5, 8, 17.5, 22, 2.5) + p.rect(12.5, 15, 26, 28, 5) + p.rect(17, 13.5, 21.5, 20, 2.2) + \
            p.rect(21.3, 14.5, 25.8, 21, 2.2)
        p.paint(np.clip(finger, 0, 1), g, ow=0, k=2.5, shade=0.25)
    elif name == "warning":
        tri = p.poly([(16, 3), (30, 28), (2, 28)])
        p.paint(tri, "#ffd23f", ow=0, k=3, gloss=0.3)
        p.fill(p.rect(14.3, 11, 17.7, 21, 1.5), INK)
        p.fill(p.circ(16, 24.3, 1.9), INK)
    elif name == "rate_stars":
        # a row of rating stars, the middle one raised: the rate button's store look
        for (x, y, r, turn) in ((6, 20.5, 5.6, -14), (26, 20.5, 5.6, 14)):
            p.paint(p.star(x, y, r, r * 0.45, rot=-90 + turn), GOLD, ow=0, k=2, gloss=0.4)
        p.paint(p.star(16, 14.5, 10.5, 4.6), GOLD, ow=0, k=3, gloss=0.5)
        p.fill(p.circ(12.8, 11.6, 1.3), "#fff7d1")
    elif name == "platform_ios":
        # a generic phone: the iOS store button
        p.paint(p.rect(8, 2, 24, 30, 4), "#c9d2e4", ow=0, k=2.5)
        p.fill(p.rect(10.3, 6, 21.7, 24.5, 1), "#3a86ff")
        p.fill(p.circ(16, 27.2, 1.3), "#6c7a96")
    elif name == "heart":
        h = p.circ(11, 12, 6.5) + p.circ(21, 12, 6.5) + p.poly([(4.8, 14.5), (16, 27.5), (27.2, 14.5), (16, 11)])
        p.paint(np.clip(h, 0, 1), "#ff4f86", ow=0, k=3, gloss=0.5)
    elif name == "hourglass":
        p.paint(p.rect(7, 3, 25, 6.5, 1.5) + p.rect(7, 25.5, 25, 29, 1.5), "#c98d4e", ow=0, k=1)
        glass = p.poly([(9, 6.5), (23, 6.5), (17.5, 16), (23, 25.5), (9, 25.5), (14.5, 16)])
        p.paint(glass, "#d8f3ff", ow=0, k=2, shade=0.15)
        p.fill(p.poly([(11.5, 9), (20.5, 9), (16, 14.5)]) + p.poly([(16, 19.5), (21, 25.5), (11, 25.5)]),
               "#ffd23f")
    elif name == "sprout":
        p.fill(p.line([(16, 28), (16, 15)], 2.6), "#3a8f22")
        p.paint(p.ell(10.5, 12.5, 6.5, 3.8, -30), "#5cc93b", ow=0, k=1.5)
        p.paint(p.ell(21.5, 10, 7, 4.2, 30), "#5cc93b", ow=0, k=1.5)
    elif name == "flame":
        match._icon_flame(c, 16 * s, 17 * s, 1.25 * s, plus=False)
    elif name == "crown":
        from gfx import from_image
        im = match.crown(int(28 * s), int(21 * s))
        c.paste(from_image(im, c.ss), 2 * s, 6 * s)
    else:
        raise KeyError(name)
    return _finish(c, s)


ICON_NAMES = ["sound_on", "sound_off", "music_on", "music_off", "settings", "menu", "refresh", "exit", "back",
              "arrow_left", "arrow_right", "arrow_up", "arrow_down", "close", "check", "lock", "star", "players",
              "chat", "send", "trophy", "help", "info", "cart", "medal", "powerups", "gamepad", "kick", "coin",
              "clock", "level_up", "tap", "warning", "rate_stars", "platform_ios", "heart",
              "hourglass", "sprout", "flame", "crown"]

ICON_ROLES = {
    "sound_on": "mute control look 1 (sound on)", "sound_off": "mute control look 2 (muted)",
    "music_on": "music on (options)", "music_off": "music off (options)",
    "settings": "settings button of the lobby (opens the game menu)", "menu": "menu button",
    "refresh": "room list refresh button", "exit": "exit control of the lobby / exit game", "back": "back / return",
    "arrow_left": "previous (characters, maps, store pages)", "arrow_right": "next (characters, maps, store pages)",
    "arrow_up": "badge list page up", "arrow_down": "badge list page down", "close": "close a panel",
    "check": "tick mark", "lock": "locked character / room", "star": "score / level star",
    "players": "player count", "chat": "chat button", "send": "chat send button", "trophy": "high-score lists",
    "help": "controls help", "info": "credits", "cart": "power-up store", "medal": "my badges button",
    "powerups": "my power-ups button", "gamepad": "more games", "kick": "room creator's kick button",
    "coin": "coin count", "clock": "match timer", "level_up": "level-up bar end", "tap": "tap to resume",
    "warning": "sync error / high ping", "rate_stars": "rate button icon, look 1 (Android store)",
    "platform_ios": "rate button icon, look 2 (iOS store)", "heart": "rate it",
    "hourglass": "empty slot waiting for a player (rw_player_item look 2)", "sprout": "game type Beginner",
    "flame": "game type Advanced", "crown": "room creator",
}

BUTTON_COLOURS = {"green": "#5cc93b", "blue": "#3a86ff", "red": "#e8413c", "orange": "#ff8a3d", "purple": "#8e5bd8",
                  "grey": "#8d99ab"}


def round_base(colour, size=48, pressed=False):
    """A round candy button base for the icons above."""
    col = BUTTON_COLOURS[colour]
    c = Canvas(size, size)
    s = size / 48.0
    cx = size / 2
    r = 21 * s
    d = 2 * s if pressed else 0
    c.paint(c.circle(cx, cx + 2.5 * s, r), darken(col, 0.35), ow=1.1 * s, k=3 * s)
    c.paint(c.circle(cx, cx + d, r), col, ow=1.1 * s, k=5 * s, gloss=0.0 if pressed else 0.45)
    c.sticker(0.6 * s)
    return c.image()


def checkbox(on, size=28):
    c = Canvas(size, size)
    s = size / 28.0
    c.paint(c.rect(2 * s, 2 * s, 26 * s, 26 * s, 6 * s), "#fffdf5", ow=1.4 * s, k=3 * s, shade=0.3)
    if on:
        c.fill(c.line([(7 * s, 14.5 * s), (12 * s, 19.5 * s), (22 * s, 7.5 * s)], 4.4 * s), INK)
        c.fill(c.line([(7 * s, 14.5 * s), (12 * s, 19.5 * s), (22 * s, 7.5 * s)], 2.4 * s), "#5cc93b")
    return c.image()


def ping_look(n, w=28, h=20):
    """Room list ping icon looks: 1 unknown, 2 no answer, 3.. answer time in
    50 ms steps (3 = under 50 ms); look 32 also stands for a full room."""
    c = Canvas(w, h)
    if n == 1:
        bars, col = 0, None
    elif n == 2:
        bars, col = 0, None
    else:
        ms = (n - 3) * 50
        if ms < 100:
            bars, col = 4, "#5cc93b"
        elif ms < 200:
            bars, col = 3, "#a6d63a"
        elif ms < 400:
            bars, col = 2, "#ffb000"
        else:
            bars, col = 1, "#e8413c"
    for i in range(4):
        x0 = 3 + i * 6
        bh = 5 + i * 3.5
        m = c.rect(x0, h - 2 - bh, x0 + 4.2, h - 2, 1.0)
        c.paint(m, col if i < bars else "#6c7a96", ow=0.8, k=1.0, shade=0.2, alpha=1.0 if i < bars else 0.55)
    if n == 2:
        c.fill(c.line([(16, 3), (25, 12)], 2.6), INK)
        c.fill(c.line([(25, 3), (16, 12)], 2.6), INK)
        c.fill(c.line([(16, 3), (25, 12)], 1.4), "#ff5a4a")
        c.fill(c.line([(25, 3), (16, 12)], 1.4), "#ff5a4a")
    return c.image()


def spinner(frame, n=8, size=32):
    c = Canvas(size, size)
    cx = size / 2
    for i in range(n):
        a = math.radians(i * 360 / n - 90)
        age = (frame - 1 - i) % n
        alpha = max(0.18, 1 - age / (n - 1))
        x, y = cx + 10.5 * math.cos(a), cx + 10.5 * math.sin(a)
        c.paint(c.circle(x, y, 3.3), "#fffdf5", ow=0.9, k=1.2, shade=0.2, alpha=alpha)
    return c.image()
