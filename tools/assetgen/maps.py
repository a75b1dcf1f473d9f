"""Map thumbnails: each theme's arena in miniature, with a typical layout of
heavy blocks, some light blocks and the four start corners free."""

import random

from PIL import Image

from gfx import Canvas
from palette import INK
import tiles

THUMB_W, THUMB_H = 120, 64


def thumbnail(theme):
    rnd = random.Random(theme * 13 + 1)
    arena = tiles.arena_floor(theme)
    hb, lb = tiles.heavy_block(theme), tiles.light_block(theme)
    free = {(0, 0), (0, 1), (1, 0), (8, 0), (8, 1), (7, 0), (8, 16), (8, 15), (7, 16), (0, 16), (0, 15), (1, 16)}
    for r in range(9):
        for col in range(17):
            if r % 2 and col % 2:
                arena.alpha_composite(hb, (col * 40, r * 40))
            elif (r, col) not in free and rnd.random() < 0.45:
                arena.alpha_composite(lb, (col * 40, r * 40))
    inner_w, inner_h = THUMB_W - 8, THUMB_H - 8
    small = arena.resize((inner_w, inner_h), Image.LANCZOS)
    c = Canvas(THUMB_W, THUMB_H)
    col = {1: "#a8703e", 2: "#c98d4e", 3: "#9fc9e6", 4: "#6d7086"}[theme]
    c.paint(c.rect(0.5, 0.5, THUMB_W - 0.5, THUMB_H - 0.5, 6), col, ow=1.2, k=3, shade=0.3, light=0.4)
    img = c.image()
    img.alpha_composite(small, (4, 4))
    edge = Canvas(THUMB_W, THUMB_H)
    edge.fill(edge.rect(3, 3, THUMB_W - 3, THUMB_H - 3) - edge.rect(4, 4, THUMB_W - 4, THUMB_H - 4), INK)
    img.alpha_composite(edge.image())
    return img
