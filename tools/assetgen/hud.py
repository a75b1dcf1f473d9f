"""Pictures of the match HUD and of the room wait screen's rows and buttons.

The plates leave room for the texts the game writes on them (score, timer,
room name, player name): text areas are given in the manifest as boxes, so
the layouts place their text fields on them instead of guessing."""

import numpy as np

from gfx import Canvas, blur
from palette import INK, darken, lighten, GOLD, UI_STYLE
import icons

PLATE = "#26365e"


def _plate(c, x0, y0, x1, y1, col, r=None, lift=2.5):
    """A rounded plate with a darker lip below it, in the house style."""
    r = (y1 - y0) / 2 if r is None else r
    c.fill(blur(c.rect(x0 + 1, y0 + lift + 1, x1 + 1, y1 + lift + 1, r), c.ss * 1.5), "#1d1230", 0.3)
    c.paint(c.rect(x0, y0 + lift, x1, y1 + lift, r), darken(col, 0.35), ow=1.0, k=2)
    c.paint(c.rect(x0, y0, x1, y1, r), col, ow=1.0, k=3, shade=0.2, light=0.3)
    c.fill(c.rect(x0 + r * 0.6, y0 + 2.2, x1 - r * 0.6, y0 + (y1 - y0) * 0.32, r * 0.5), "#ffffff", 0.18)


def _with_icon(img, name, cx, cy, size):
    im = icons.icon(name, size)
    img.alpha_composite(im, (int(round(cx - im.width / 2)), int(round(cy - im.height / 2))))
    return img


# ------------------------------------------------------------------- HUD

TIMER = (104, 34)
SCORE = (176, 34)
ROOM = (220, 26)


def _icon_plate(size, icon):
    """A HUD plate with an icon at its left end; the text goes on the rest."""
    w, h = size
    c = Canvas(w, h)
    _plate(c, 2, 2, w - 2, h - 5, PLATE)
    return _with_icon(c.image(), icon, 18, (h - 3) / 2, 24)


def _icon_plate_text_box(size):
    w, h = size
    return [31, 4, w - 37, h - 11]


def timer_plate():
    """Behind txt_match_timer: a clock, then the MM:SS text."""
    return _icon_plate(TIMER, "clock")


def timer_plate_text_box():
    return _icon_plate_text_box(TIMER)


def score_plate():
    """Behind match_score_details: a star, then the score text."""
    return _icon_plate(SCORE, "star")


def score_plate_text_box():
    return _icon_plate_text_box(SCORE)


def room_plate():
    """Behind gui_room_name_ingame: a quiet strip for the room label."""
    w, h = ROOM
    c = Canvas(w, h)
    _plate(c, 2, 2, w - 2, h - 4, PLATE, lift=1.5)
    img = c.image()
    a = np.asarray(img).copy()
    a[:, :, 3] = (a[:, :, 3].astype(np.float32) * 0.85).astype(np.uint8)
    from PIL import Image
    return Image.fromarray(a, "RGBA")


def room_plate_text_box():
    w, h = ROOM
    return [10, 3, w - 20, h - 9]


POWERUP_SLOT = 38


def powerup_slot(filled=False):
    """One place of the power-up icon row (32 px icons sit centred in it)."""
    s = POWERUP_SLOT
    c = Canvas(s, s)
    c.fill(blur(c.rect(3, 4, s - 1, s, 8), c.ss * 1.2), "#1d1230", 0.3)
    c.paint(c.rect(2, 2, s - 2, s - 2, 8), "#fff6e0" if filled else "#3b4a78", ow=1.0, k=2.5, shade=0.25,
            light=0.2, alpha=1.0 if filled else 0.8)
    if not filled:
        c.fill(c.rect(8, 8, s - 8, s - 8, 5) - c.rect(9.5, 9.5, s - 9.5, s - 9.5, 4), "#ffffff", 0.25)
    return c.image()


def powerup_row(n=6):
    """The whole row behind gui_powerup_icons_holder: n empty places, 40 px apart."""
    s = POWERUP_SLOT
    step = s + 2
    w, h = step * n + 8, s + 10
    c = Canvas(w, h)
    _plate(c, 1, 1, w - 1, h - 4, "#1d2748", r=12, lift=2)
    img = c.image()
    slot = powerup_slot()
    for i in range(n):
        img.alpha_composite(slot, (4 + i * step, 2))
    return img


def powerup_row_places(n=6):
    s = POWERUP_SLOT
    return [[4 + i * (s + 2) + (s - 32) // 2, 2 + (s - 32) // 2] for i in range(n)]


SYNC = 56


def sync_error(frame):
    """gui_sync_error: a red warning disc with falling signal bars; picture 2 is the blink."""
    s = SYNC
    c = Canvas(s, s)
    cx = cy = s / 2
    col = "#e8413c" if frame == 1 else "#ff6a4d"
    c.fill(blur(c.circle(cx + 1, cy + 3, 24), c.ss * 2), "#1d1230", 0.35)
    c.paint(c.circle(cx, cy, 24), col, ow=1.3, k=4, gloss=0.4)
    for i, hgt in enumerate((7, 12, 17, 22)):
        x = cx - 13 + i * 7
        bar = c.rect(x, cy + 10 - hgt, x + 5, cy + 10, 1.5)
        c.paint(bar, "#fffdf5" if i < 2 else "#ffb3a6", ow=0.8, k=1.2, shade=0.15, light=0)
    slash = c.line([(cx - 15, cy + 13), (cx + 15, cy - 15)], 3.2)
    c.paint(slash, "#2b1e3a", ow=0, k=1, shade=0, light=0)
    c.sticker(1.0)
    if frame == 2:
        c.glow(3.0, "#ffd23f", 0.5)
    return c.image()


# ------------------------------------------------------------ room wait

ROW = (420, 32)


def wait_row(look):
    """rw_player_item: look 1 a seated player, look 2 an empty place waiting."""
    w, h = ROW
    c = Canvas(w, h)
    if look == 1:
        _plate(c, 1, 1, w - 1, h - 4, UI_STYLE["list_row_1"], r=10, lift=2)
        # the socket of the slot number
        c.paint(c.circle(17, (h - 3) / 2, 11), "#ff8a3d", ow=1.0, k=2, gloss=0.3)
    else:
        c.paint(c.rect(1, 1, w - 1, h - 3, 10), "#fff6e0", ow=0, k=2, shade=0, light=0, alpha=0.35)
        # a dashed rim: the place is free
        rim = c.rect(1, 1, w - 1, h - 3, 10) - c.rect(2.6, 2.6, w - 2.6, h - 4.6, 8.5)
        dash = ((c.xfield() // 8) % 2 == 0) | ((c.yfield() > 6) & (c.yfield() < h - 8))
        c.fill(np.clip(rim, 0, 1) * dash, "#fffdf5", 0.9)
        c.paint(c.circle(17, (h - 3) / 2, 11), "#9aa3b5", ow=1.0, k=2, alpha=0.8)
    return c.image()


def wait_row_boxes():
    """Where the row's children go (x, y, w, h), relative to the row's top-left."""
    w, h = ROW
    return {"slot_number": [6, 3, 22, 22], "player_name": [36, 4, 250, 22], "player_name_combo": [292, 3, 92, 24],
            "rw_kick_player": [390, 3, 26, 24]}


SLOT_NUMBER_SIZE = 22


def slot_number(n):
    """The slot number on the row's socket (looks 1..8)."""
    s = SLOT_NUMBER_SIZE
    c = Canvas(s, s)
    m = c.text_mask(str(n), s / 2, s / 2 + 0.5, 15)
    c.paint(m, "#fffdf5", ow=0, k=1, shade=0.1, light=0)
    c.sticker(1.0)
    return c.image()


KICK = 26


def kick_button(pressed):
    s = KICK
    c = Canvas(s, s)
    d = 1.5 if pressed else 0
    c.paint(c.circle(s / 2, s / 2 + 1.5, 11), "#a8241f", ow=1.0, k=1.5)
    c.paint(c.circle(s / 2, s / 2 + d, 11), "#c9302b" if pressed else "#e8413c", ow=1.0, k=2.5,
            gloss=0 if pressed else 0.4)
    for a, b in (((-4, -4), (4, 4)), ((-4, 4), (4, -4))):
        c.fill(c.line([(s / 2 + a[0], s / 2 + d + a[1]), (s / 2 + b[0], s / 2 + d + b[1])], 2.6), "#fffdf5")
    return c.image()


START = (200, 64)


def start_button(look):
    """rw_start_button: 1 up, 2 held, 3 greyed (fewer than two players); the
    caption txt_start_game goes in the middle, the glow (start_animation) around it."""
    w, h = START
    c = Canvas(w, h)
    col = {1: UI_STYLE["button_primary"], 2: darken(UI_STYLE["button_primary"], 0.12), 3: "#9aa3b5"}[look]
    d = 2.5 if look == 2 else 0
    x0, y0, x1, y1 = 12, 8, w - 12, h - 14
    c.fill(blur(c.rect(x0 + 1, y0 + 6, x1 + 1, y1 + 7, 18), c.ss * 2.5), "#1d1230", 0.35)
    c.paint(c.rect(x0, y0 + 5, x1, y1 + 5, 18), darken(col, 0.35), ow=1.2, k=2)
    c.paint(c.rect(x0, y0 + d, x1, y1 + d, 18), col, ow=1.2, k=5, shade=0.25, light=0.35,
            gloss=0)
    c.fill(c.rect(x0 + 12, y0 + d + 3, x1 - 12, y0 + d + 12, 5), "#ffffff", 0.2)
    # a play mark at the left keeps the button readable before its caption is set
    tri = c.poly([(x0 + 16, y0 + d + 11), (x0 + 16, y1 + d - 11), (x0 + 30, (y0 + y1) / 2 + d)])
    c.paint(tri, "#fffdf5", ow=0.8, k=1.5, shade=0.1, light=0)
    return c.image()


def start_button_text_box():
    w, h = START
    return [48, 12, w - 48 - 16, h - 30]
