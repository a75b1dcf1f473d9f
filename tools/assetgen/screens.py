"""Full-stage pictures of the menu screens, the credits roll and the help
panel pictures."""

import math
import random

import numpy as np
from PIL import Image

from gfx import Canvas, blur, FONT_BOLD, FONT_REGULAR
from palette import INK
import characters
import match
import tiles
import icons

W, H = 735, 450


def _sunburst(c, cx, cy, col, n=18, alpha=0.18, rot=0.0):
    sk = c.sketch()
    R = 1200
    for i in range(n):
        a0 = math.radians(rot + i * 360 / n)
        a1 = math.radians(rot + (i + 0.5) * 360 / n)
        sk.poly([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)), (cx + R * math.cos(a1), cy + R * math.sin(a1))])
    c.fill(sk.mask(), col, alpha)


def _hills(c, rnd, base_y, col, amp=18, alpha=1.0):
    pts = [(0, H)]
    x = -20
    while x < W + 40:
        pts.append((x, base_y + amp * math.sin(x / 97.0 + rnd.uniform(0, 0.2)) + amp * 0.5 * math.sin(x / 41.0)))
        x += 12
    pts.append((W, H))
    m = c.poly(pts)
    c.paint(m, col, ow=1.4, k=14, shade=0.25, light=0.35, alpha=alpha)
    return m


def _clouds(c, rnd, n, y0, y1, alpha=0.95):
    for _ in range(n):
        im = match.cloud(rnd.choice([1, 2, 3]))
        cc = Canvas(im.width, im.height, c.ss)
        from gfx import from_image
        cc = from_image(im, c.ss)
        c.paste(cc, rnd.uniform(-60, W - 60), rnd.uniform(y0, y1), alpha)


def _paste_img(c, im, x, y, alpha=1.0):
    from gfx import from_image
    c.paste(from_image(im, c.ss), x, y, alpha)


def start_background():
    rnd = random.Random(11)
    c = Canvas(W, H, ss=2)
    c.fill(c.full(), c.vgrad("#39a6ff", "#b8ecff", 0, H * 0.8))
    _sunburst(c, W / 2, 150, "#ffffff", 20, 0.12)
    c.fill(c.radial(W / 2, 150, 260), "#fff6c0", 0.5)
    _clouds(c, rnd, 5, 20, 220, 0.9)
    _hills(c, rnd, 330, "#7fd35a", 16)
    _hills(c, rnd, 372, "#5fb443", 12)
    # a few blocks and bombs lying on the front hill
    for (x, y, kind) in ((40, 356, "h"), (78, 366, "l"), (640, 352, "l"), (682, 362, "h"), (600, 372, "l")):
        im = tiles.heavy_block(1) if kind == "h" else tiles.light_block(1)
        _paste_img(c, im, x, y)
    for (x, y) in ((150, 380), (560, 388)):
        _paste_img(c, match.bomb_frame(1), x, y)
    img = c.image()
    for k, x, y in ((1, 212, 320), (3, 268, 330), (10, 410, 326), (6, 468, 334)):
        # tall enough for ears, tufts and crowns
        fig = characters.preview(k, 96, 136)
        img.alpha_composite(fig, (x, y - 24))
    return img


def _motif_pattern(c, rnd, col, alpha, step=70):
    sk = c.sketch()
    for row in range(-1, H // step + 2):
        for colm in range(-1, W // step + 2):
            x = colm * step + (step / 2 if row % 2 else 0)
            y = row * step
            kind = (row + colm) % 3
            if kind == 0:
                sk.circle(x, y + 3, 13)
                sk.line([(x + 6, y - 9), (x + 12, y - 15)], 3)
            elif kind == 1:
                pts = []
                for i in range(10):
                    r = 13 if i % 2 == 0 else 5.5
                    a = math.radians(-90 + i * 36)
                    pts.append((x + r * math.cos(a), y + r * math.sin(a)))
                sk.poly(pts)
            else:
                sk.rect(x - 10, y - 10, x + 10, y + 10, 3)
    c.fill(sk.mask(), col, alpha)


def pattern_background(top, bottom, motif, alpha=0.12, seed=1, vignette=0.35):
    rnd = random.Random(seed)
    c = Canvas(W, H, ss=2)
    c.fill(c.full(), c.vgrad(top, bottom))
    _motif_pattern(c, rnd, motif, alpha)
    v = 1 - c.radial(W / 2, H / 2, W * 0.75, H * 0.9, 0.8)
    c.fill(v, "#1d1230", vignette)
    return c


def login_background():
    c = pattern_background("#6d4fd8", "#2f6bff", "#ffffff", 0.09, 2)
    rnd = random.Random(3)
    _hills(c, rnd, 400, "#4b3aa8", 10, 0.9)
    return c.image()


def lobby_background():
    c = pattern_background("#ff9a3d", "#e8413c", "#ffffff", 0.1, 4)
    return c.image()


def room_wait_background():
    c = pattern_background("#2ec4b6", "#2f6bff", "#ffffff", 0.1, 5)
    return c.image()


def sky_background():
    """The sky behind the match (`gfx_active_bg_sky`): the clouds drift over it."""
    c = Canvas(W, H, ss=2)
    c.fill(c.full(), c.vgrad("#4fb4ff", "#c9f0ff"))
    return c.image()


# The credits roll in each language of the game: (kind, text, the glyph beside
# a heading). The libraries keep their own names.
_LIBRARIES = ["SDL2, SDL2_image, SDL2_ttf, SDL2_mixer", "Asio, libcurl, OpenSSL, libsodium",
              "nlohmann-json, pugixml, RE2, CLI11", "SQLite, PostgreSQL, cpp-httplib", "GoogleTest, Google Benchmark"]


def _credits(design, team, art, art_line, music, music_line, built, tools_line, typeface, testers, testers_lines,
             thanks):
    rows = [("title", "BOOMGRID", None), ("gap", "", None),
            ("head", design, "gamepad"), ("line", team, None), ("gap", "", None),
            ("head", art, "star"), ("line", art_line, None), ("gap", "", None),
            ("head", music, "music_on"), ("line", music_line, None), ("gap", "", None),
            ("head", built, "settings")]
    rows += [("line", lib, None) for lib in _LIBRARIES]
    rows += [("line", tools_line, None), ("gap", "", None),
             ("head", typeface, "info"), ("line", "Liberation Sans", None), ("gap", "", None),
             ("head", testers, "players")]
    rows += [("line", line, None) for line in testers_lines]
    rows += [("gap", "", None), ("gap", "", None), ("head", thanks, "heart")]
    return rows


CREDITS = {
    "en": _credits("Game design and programming", "The Boomgrid team", "Art", "Drawn by code, one shape at a time",
                   "Music and sound", "Synthesised from sine waves and noise", "Built with",
                   "Pillow and NumPy (for the art)", "Typeface", "Play testers",
                   ["Everyone who ever dropped a bomb", "next to a friend"], "Thank you for playing!"),
    "de": _credits("Spieldesign und Programmierung", "Das Boomgrid-Team", "Grafik",
                   "Mit Code gezeichnet, Form für Form", "Musik und Klang", "Aus Sinuswellen und Rauschen erzeugt",
                   "Gebaut mit", "Pillow und NumPy (für die Grafik)", "Schrift", "Testspieler",
                   ["Alle, die je eine Bombe", "neben einen Freund gelegt haben"], "Danke fürs Spielen!"),
    "tr": _credits("Oyun tasarımı ve programlama", "Boomgrid ekibi", "Grafik", "Kodla, şekil şekil çizildi",
                   "Müzik ve ses", "Sinüs dalgaları ve gürültüden üretildi", "Kullanılanlar",
                   "Pillow ve NumPy (grafikler için)", "Yazı tipi", "Oyunu deneyenler",
                   ["Bir arkadaşının yanına", "bomba bırakan herkes"], "Oynadığın için teşekkürler!"),
}


# Panel backgrounds: the motifs scattered faintly over each meta panel's body.
PANEL_PATTERNS = {
    "highscores": (709, 328, ("trophy", "crown", "star")),
    "menu": (354, 264, ("settings", "gamepad", "music_on")),
    "help": (544, 324, ("gamepad", "tap", "chat")),
    "badges": (612, 270, ("medal", "star", "trophy")),
    "store": (612, 270, ("coin", "powerups", "cart")),
}


def panel_pattern(name):
    """A clear picture of a panel body's size with its motifs in ink at a low
    opacity, staggered and tilted; the rim fades out so that the picture has
    no edge of its own on the panel."""
    w, h, motifs = PANEL_PATTERNS[name]
    rnd = random.Random(sum(map(ord, name)))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    step = 58
    for row, y in enumerate(range(14, h, step)):
        for col, x in enumerate(range(14 + (row % 2) * step // 2, w, step)):
            glyph = icons.icon(motifs[(row + col) % len(motifs)], 28).rotate(rnd.uniform(-18, 18), Image.BICUBIC,
                                                                              expand=True)
            alpha = np.asarray(glyph, np.float32)[:, :, 3] / 255.0
            tile = np.zeros(alpha.shape + (4,), np.uint8)
            tile[:, :, :3] = (38, 30, 72)
            tile[:, :, 3] = np.clip(alpha * 0.09 * 255, 0, 255).astype(np.uint8)
            out.alpha_composite(Image.fromarray(tile, "RGBA"), (x - glyph.width // 2, y - glyph.height // 2))
    px = np.asarray(out, np.float32)
    ys, xs = np.mgrid[0:h, 0:w]
    edge = np.minimum.reduce([xs, w - 1 - xs, ys, h - 1 - ys]).astype(np.float32)
    px[:, :, 3] *= np.clip(edge / 24.0, 0, 1)
    return Image.fromarray(px.astype(np.uint8), "RGBA")


def credits_backdrop(w=420, h=330):
    """Behind the rolling credits: the arena at night, seen over its wall,
    so the light lettering of the roll reads on it."""
    rnd = random.Random(1701)
    c = Canvas(w, h, ss=2)
    c.fill(c.rect(0, 0, w, h), c.vgrad("#1b1f4a", "#4a2d6e", 0, h))
    for _ in range(70):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h * 0.75), rnd.uniform(0.5, 1.4)
        c.fill(c.circle(x, y, r), "#fffdf5", rnd.uniform(0.35, 0.9))
    c.fill(blur(c.circle(w * 0.8, h * 0.18, 26), 14), "#ffe9a8", 0.35)
    c.paint(c.circle(w * 0.8, h * 0.18, 14), "#fff3c4", ow=0, k=3, gloss=0.3)
    # the top of the arena's wall with its posts, and blocks behind it
    for i, (bx, bw, bh) in enumerate(((10, 52, 40), (70, 40, 30), (300, 46, 36), (352, 58, 44))):
        c.paint(c.rect(bx, h - 40 - bh, bx + bw, h - 38, 4), "#2a2450" if i % 2 else "#332a5c", ow=0.8, k=2,
                shade=0.2, light=0.15)
    c.paint(c.rect(-4, h - 44, w + 4, h + 4, 6), "#3b2a44", ow=1.0, k=4, shade=0.3, light=0.2)
    for x in range(10, w, 40):
        c.paint(c.circ(x, h - 34, 3.2), "#5d4866", ow=0.8, k=1.5, gloss=0.3)
    # sleeping bombs on the wall
    for x in (130, 232):
        match._icon_bomb(c, x, h - 54, 1.1, plus=False)
    return c.image()


def credits_roll(lang="en", w=420):
    """The picture inside the rolling credits clip (transparent background),
    in one language of the game."""
    import logo
    heights = {"title": 120, "head": 30, "line": 24, "gap": 18}
    h = sum(heights[k] for k, _, _ in CREDITS[lang]) + 80
    c = Canvas(w, h, ss=2)
    y = 0
    for kind, text, glyph in CREDITS[lang]:
        hh = heights[kind]
        if kind == "title":
            img = logo.logo(360, 108)
            _paste_img(c, img, (w - 360) / 2, y)
        elif kind == "head":
            m = c.text_mask(text, w / 2, y + hh / 2, 21, FONT_BOLD)
            from gfx import dilate
            c.fill(dilate(m, 2 * c.ss), INK)
            c.fill(m, "#ffd23f")
            if glyph:
                cols = np.nonzero(m.max(axis=0) > 0.5)[0]
                left = cols.min() / c.ss if len(cols) else w / 2
                _paste_img(c, icons.icon(glyph, 24), left - 30, y + hh / 2 - 12)
        elif kind == "line":
            m = c.text_mask(text, w / 2, y + hh / 2, 17, FONT_REGULAR)
            from gfx import dilate
            c.fill(dilate(m, 1.6 * c.ss), INK)
            c.fill(m, "#fffdf5")
        y += hh
    # the cast waves goodbye at the end
    img = c.image()
    for i, k in enumerate((2, 4, 5, 7, 8, 9)):
        fig = characters.sprite(k, "down", 2)
        img.alpha_composite(fig, (int(w / 2 - 3 * 44 + i * 44 + 2), h - 60))
    return img


def _key(c, x, y, label, w=30, h=30, size=15, lit=False):
    c.paint(c.rect(x, y + 3, x + w, y + h + 3, 6), "#8d99ab", ow=1.2, k=2)
    c.paint(c.rect(x, y, x + w, y + h, 6), "#ffd23f" if lit else "#fffdf5", ow=1.2, k=4, shade=0.2)
    if label in ("up", "down", "left", "right"):
        rot = {"right": 0, "down": 90, "left": 180, "up": 270}[label]
        from gfx import rotate_points
        cx, cy = x + w / 2, y + h / 2
        pts = rotate_points([(cx - 4, cy - 6), (cx + 6, cy), (cx - 4, cy + 6)], cx, cy, rot)
        c.fill(c.poly(pts), INK)
    else:
        c.fill(c.text_mask(label, x + w / 2, y + h / 2, size, FONT_BOLD), INK)


# The help pictures' three columns, under which the panel's labels stand:
# movement, dropping a bomb, chat. Their centres go into the manifest
# ("label_centres"), and the help panel's layout centres its labels on them.
HELP_SIZE = (440, 90)
HELP_LABEL_CENTRES = (113, 296, 403)


def help_keys(w=HELP_SIZE[0], h=HELP_SIZE[1]):
    """Keyboard picture for the controls help, in the label columns: W A S D and
    the arrows; Space (lit) with Shift above it for a trap; Enter under a chat bubble."""
    c = Canvas(w, h)
    k, step, top, bottom = 32, 35, 12, 47
    for left, labels in ((4, ("W", "A", "S", "D")), (120, ("up", "left", "down", "right"))):
        _key(c, left + step, top, labels[0], k, k)
        for i, lab in enumerate(labels[1:]):
            _key(c, left + i * step, bottom, lab, k, k)
    bomb_x, chat_x = HELP_LABEL_CENTRES[1], HELP_LABEL_CENTRES[2]
    _key(c, bomb_x - 56, bottom, "SPACE", 112, k, 13, lit=True)
    _key(c, bomb_x - 33, top, "SHIFT", 66, 28, 12)
    _key(c, chat_x - 33, bottom, "ENTER", 66, k, 12)
    img = c.image()
    chat = icons.icon("chat", 30)
    img.alpha_composite(chat, (chat_x - 15, top - 4))
    return img


def help_touch(w=HELP_SIZE[0], h=HELP_SIZE[1]):
    """Touch picture for the controls help, in the label columns: the joystick
    with a tapping finger; the bomb button with the trap button beside it; the
    chat button."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    move_x, bomb_x, chat_x = HELP_LABEL_CENTRES
    joy = match.joystick_look(2).resize((84, 84), Image.LANCZOS)
    img.alpha_composite(joy, (move_x - 42, 3))
    tap = icons.icon("tap", 30)
    img.alpha_composite(tap, (move_x + 28, 0))
    trap = match.round_button("trap").resize((44, 44), Image.LANCZOS)
    bomb = match.round_button("bomb").resize((64, 64), Image.LANCZOS)
    img.alpha_composite(trap, (bomb_x - 56, 37))
    img.alpha_composite(bomb, (bomb_x - 8, 17))
    chat = match.round_button("chat").resize((48, 48), Image.LANCZOS)
    img.alpha_composite(chat, (chat_x - 24, 25))
    return img


def attention_glow(frame, n=8, w=200, h=64):
    """start_animation looks 2..: a pulsing glow around a wide button (look 1 is no glow)."""
    c = Canvas(w, h, ss=2)
    t = (frame - 1) / n
    a = 0.35 + 0.35 * math.sin(2 * math.pi * t)
    grow = 2 + 3 * (0.5 + 0.5 * math.sin(2 * math.pi * t))
    ring = c.rect(8 - grow, 8 - grow, w - 8 + grow, h - 8 + grow, 16 + grow) - c.rect(10, 10, w - 10, h - 10, 14)
    c.fill(blur(np.clip(ring, 0, 1), 6), "#ffe066", a + 0.2)
    return c.image()


def bar(kind, w=200, h=16):
    """Level-up bar: 'back' is the trough, 'fill' is scaled horizontally over it."""
    c = Canvas(w, h)
    if kind == "back":
        c.paint(c.rect(0.5, 0.5, w - 0.5, h - 0.5, h / 2 - 0.5), "#3b2f55", ow=1.2, k=3, shade=0.1, light=0)
    else:
        c.fill(c.rect(2, 2, w - 2, h - 2, h / 2 - 2), c.vgrad("#9be86a", "#3a8f22", 2, h - 2))
        stripes = c.sketch()
        for x in range(-h, w + h, 12):
            stripes.poly([(x, h), (x + 6, h), (x + 6 + h, 0), (x + h, 0)])
        c.fill(stripes.mask() * c.rect(2, 2, w - 2, h - 2, h / 2 - 2), "#ffffff", 0.16)
        c.fill(c.rect(5, 3.5, w - 5, 6, 1.2), "#ffffff", 0.45)
    return c.image()


def speech_bubble(w=220, h=96):
    """The rating prompt's bubble (text goes inside, tail at bottom left)."""
    c = Canvas(w, h)
    m = c.rect(2, 2, w - 2, h - 22, 16) + c.poly([(30, h - 24), (22, h - 3), (58, h - 24)])
    c.paint(np.clip(m, 0, 1), "#fffdf5", ow=2.2, k=6, shade=0.15)
    return c.image()


def banner_ribbon(w=340, h=84):
    """A ribbon for the get-ready, please-wait and not-enough-players popups (text on top)."""
    c = Canvas(w, h)
    for side in (-1, 1):
        x0 = 0 if side < 0 else w
        tail = [(x0 - side * 0, 26), (x0 - side * 44, 26), (x0 - side * 44, 74), (x0 - side * 0, 74),
                (x0 - side * 14, 50)]
        c.paint(c.poly(tail), "#b8341f", ow=1.6, k=4)
    c.paint(c.rect(28, 8, w - 28, 66, 6), "#ff8a3d", ow=2.0, k=8, gloss=0.2)
    c.fill(c.rect(36, 14, w - 36, 18, 2), "#ffffff", 0.35)
    return c.image()


def panel_9slice(size=48, header=False):
    """A panel corner piece: slice 16 px from each edge and stretch the middle."""
    from palette import UI_STYLE
    c = Canvas(size, size)
    col = UI_STYLE["header_fill"] if header else UI_STYLE["panel_fill"]
    c.paint(c.rect(1.5, 1.5, size - 1.5, size - 1.5, 14), col, ow=3, k=5, shade=0.12, light=0.25)
    return c.image()


def tap_to_resume():
    """Full-stage overlay behind the tap-to-resume text: dimmed, with a tapping hand."""
    c = Canvas(W, H, ss=1)
    c.fill(c.full(), "#140d2e", 0.72)
    img = c.image()
    hand = icons.icon("tap", 96)
    img.alpha_composite(hand, (W // 2 - 48, 120))
    return img
