"""The ten character kinds.

Each kind shares one body plan (big round head, small body, hands, feet) so
they read as one cast, and differs by colour, by what it wears on its body
and by one trait that survives at 40 pixels: owl face and ear tufts, flying
cap with goggles and scarf, fox ears, frog eye domes, knight plume, bunny
ears, ninja band, viking horns, robot head with its lamp, royal crown. No
kind wears a plain one-piece suit with a belt: that is the look of another
game's bomber and ours should not be mistaken for it. A figure is designed
in a 40 x 52 box whose point (20, 36) stands on the tile centre.
"""

import numpy as np

from gfx import Canvas
from palette import INK, darken, mix
from pen import Pen

BOX_W, BOX_H = 40, 52
ANCHOR = (20, 36)
SKIN = "#ffd8b5"

KINDS = {
    1: dict(name="Hoot", suit="#d9a13b", head="#d9a13b", face="#fff1d0", glove="#a8741f", shoe="#ff8a2a",
            belt="#fbe3b0", trait="owl"),
    2: dict(name="Dash", suit="#8a5433", head=SKIN, face=SKIN, glove="#4a2e1e", shoe="#3b2a22",
            belt="#58b8e8", trait="aviator"),
    3: dict(name="Rusty", suit="#f28c28", head="#f28c28", face="#fff1dc", glove="#5a3a2a", shoe="#5a3a2a",
            belt="#fff1dc", trait="fox"),
    4: dict(name="Hopper", suit="#56c23a", head="#56c23a", face="#d4f59a", glove="#d4f59a", shoe="#2f8a2a",
            belt="#d4f59a", trait="frog"),
    5: dict(name="Sir Clank", suit="#aab4c8", head="#aab4c8", face=SKIN, glove="#7d889e", shoe="#6c7790",
            belt="#e8413c", trait="knight"),
    6: dict(name="Bun", suit="#ff9cc7", head="#ff9cc7", face="#fff3f8", glove="#fff3f8", shoe="#e8639f",
            belt="#fff3f8", trait="bunny"),
    7: dict(name="Shade", suit="#7a4fc9", head="#7a4fc9", face=SKIN, glove="#3c2a6a", shoe="#3c2a6a",
            belt="#e8413c", trait="ninja"),
    8: dict(name="Bjorn", suit="#3f74d6", head=SKIN, face=SKIN, glove="#8a5a3a", shoe="#6b4226",
            belt="#8a5a3a", trait="viking"),
    9: dict(name="Bolt", suit="#2ec4b6", head="#2ec4b6", face="#1d2b3c", glove="#8d99ab", shoe="#6c7a96",
            belt="#ffd23f", trait="robot"),
    10: dict(name="Rex", suit="#c8324a", head=SKIN, face=SKIN, glove="#fffdf5", shoe="#ffc933",
             belt="#ffc933", trait="king"),
}

DIRS = ("down", "up", "left", "right")


# ------------------------------------------------------------ body parts

def _feet(p, k, view, ph):
    shoe = k["shoe"]
    if view == "side":
        back = p.ell(20 - 3.6 * ph, 46.0 - (0.9 if ph < 0 else 0), 4.8, 2.9)
        p.paint(back, darken(shoe, 0.25), ow=0.7, k=1.2)
        front = p.ell(20.5 + 3.6 * ph, 46.2 - (0.9 if ph > 0 else 0), 4.9, 3.0)
        p.paint(front, shoe, ow=0.7, k=1.2)
        return
    lift_l = 1.6 if ph > 0 else 0.0
    lift_r = 1.6 if ph < 0 else 0.0
    p.paint(p.ell(14.2, 46.0 - lift_l, 4.6, 3.0), shoe, ow=0.7, k=1.2)
    p.paint(p.ell(25.8, 46.0 - lift_r, 4.6, 3.0), shoe, ow=0.7, k=1.2)


def _belly(p, k, view, bob, col, rx=5.6, ry=5.2, y=39.0):
    if view == "up":
        return
    p.paint(p.ell(20 if view == "down" else 22.5, y + bob, rx, ry), col, ow=0, k=1.5, shade=0.15)


def _body(p, k, view, bob):
    suit = k["suit"]
    body = p.ell(20, 37.5 + bob, 9.6, 8.6)
    p.paint(body, suit, ow=0.7, k=2.2)
    t = k["trait"]
    belt = k["belt"]
    cx = 20 if view == "down" else 23
    if t in ("frog", "fox", "bunny"):
        _belly(p, k, view, bob, k["face"] if t != "fox" else "#fff1dc")
    elif t == "owl":
        # speckled breast feathers
        _belly(p, k, view, bob, belt, 6.0, 5.8)
        if view != "up":
            for dx, dy in ((-2.4, -2.0), (2.4, -2.0), (0, 0.6), (-2.4, 3.0), (2.4, 3.0)):
                if view == "side" and dx < 0:
                    continue
                x, y = (20 if view == "down" else 22.5) + dx, 38.6 + dy + bob
                p.fill(p.line([(x - 1.1, y - 0.6), (x, y + 0.4), (x + 1.1, y - 0.6)], 0.55), darken(suit, 0.15))
    elif t == "aviator":
        # flying jacket: fleece collar, zip, scarf round the neck
        if view != "up":
            p.fill(p.line([(cx, 33 + bob), (cx, 45 + bob)], 0.7), darken(suit, 0.35))
            for dx in (-4.6, 4.6):
                if view == "side" and dx < 0:
                    continue
                p.paint(p.rect(cx + dx - 1.6, 38.5 + bob, cx + dx + 1.6, 41 + bob, 0.5), darken(suit, 0.18), ow=0.4,
                        k=0.5, shade=0.1)
        p.paint(p.ell(20, 31.6 + bob, 8.8, 3.0), belt, ow=0.6, k=1.0, shade=0.25)
    elif t == "knight":
        if view != "up":
            tab = p.rect(15.5 if view == "down" else 18.5, 31 + bob, 24.5 if view == "down" else 27.5, 44 + bob, 1.5)
            p.paint(tab, belt, ow=0.6, k=1.2)
            chevron = [(cx - 3.2, 39.5 + bob), (cx, 35.2 + bob), (cx + 3.2, 39.5 + bob)]
            p.fill(p.line(chevron, 1.5), "#ffd23f")
    elif t == "robot":
        if view != "up":
            p.paint(p.rect(cx - 4, 34 + bob, cx + 4, 40 + bob, 1.2), "#1d2b3c", ow=0.5, k=0.8, shade=0)
            p.fill(p.circ(cx - 1.6, 37 + bob, 1.0), "#ff5a5a")
            p.fill(p.circ(cx + 1.6, 37 + bob, 1.0), "#7ff9ff")
    elif t == "king":
        # ermine collar and gold trim
        p.paint(p.ell(20, 31.5 + bob, 9.0, 3.4), "#fffdf5", ow=0.6, k=1.0, shade=0.2)
        for dx in (-5, 0, 5):
            p.fill(p.ell(20 + dx, 31.8 + bob, 0.7, 1.0), INK)
        if view != "up":
            p.fill(p.rect(19 if view == "down" else 22, 34 + bob, 21 if view == "down" else 24, 45 + bob), "#ffc933")
    elif t == "viking":
        # a tunic with a leather strap over the shoulder and a round brooch
        if view != "up":
            strap = p.line([(13 if view == "down" else 16, 31.5 + bob), (27 if view == "down" else 29, 44 + bob)], 2.2)
            p.fill(strap * body, belt)
            p.paint(p.circ(cx - 1.5, 35 + bob, 1.7), "#d98b4a", ow=0.45, k=0.6, gloss=0.5)
        else:
            p.fill(p.line([(27, 31.5 + bob), (13, 44 + bob)], 2.2) * body, belt)
    elif t == "ninja":
        by = 39.5 + bob
        band = p.rect(10, by - 1.1, 30, by + 1.1) * body
        p.fill(band, "#e8413c")


def _wings(p, k, view, ph, bob, layer):
    g = k["glove"]
    if view == "side":
        if layer == "front":
            p.paint(p.ell(21.5 - 1.2 * ph, 38 + bob, 3.4, 6.0, rot=-12 + 10 * ph), g, ow=0.7, k=1.2)
        return
    if layer != "front":
        return
    for sgn, lift in ((-1, -ph), (1, ph)):
        p.paint(p.ell(20 + sgn * 10.2, 37.2 + bob + 1.0 * lift, 2.9, 5.6, rot=sgn * (28 + 6 * lift)), g, ow=0.7, k=1.2)


def _hands(p, k, view, ph, bob, layer):
    if k["trait"] == "owl":
        _wings(p, k, view, ph, bob, layer)
        return
    g = k["glove"]
    if view == "side":
        if layer == "back":
            p.paint(p.circ(15.5 - 2.6 * ph, 38 + bob, 3.0), darken(g, 0.25), ow=0.7, k=1.0)
        else:
            # a hand the colour of the belly it swings over would vanish into it
            front = mix(g, k["suit"], 0.55) if k["trait"] in ("frog", "bunny") else g
            p.paint(p.circ(24.2 + 2.8 * ph, 38.6 + bob, 3.3), front, ow=0.7, k=1.0)
        return
    if layer != "front":
        return
    p.paint(p.circ(9.6, 37.5 + bob - 1.2 * ph, 3.3), g, ow=0.7, k=1.0)
    p.paint(p.circ(30.4, 37.5 + bob + 1.2 * ph, 3.3), g, ow=0.7, k=1.0)


def _eye(p, x, y, narrow=False, color=INK):
    rx = 2.0 if narrow else 2.7
    p.paint(p.ell(x, y, rx, 3.4), "#ffffff", ow=0.55, k=0.8, shade=0.15, light=0)
    p.fill(p.ell(x + (0.5 if narrow else 0.15), y + 0.5, 1.5 if narrow else 1.65, 2.35), color)
    p.fill(p.circ(x - 0.4 + (0.5 if narrow else 0), y - 0.6, 0.7), "#ffffff")


def _cheeks(p, xs, y):
    for x in xs:
        p.fill(p.ell(x, y, 1.9, 1.15), "#ff7e9a", 0.55)


def _head(p, k, view, bob):
    t = k["trait"]
    if t == "robot":
        head = p.rect(7.5, 8 + bob, 32.5, 32 + bob, 7)
    else:
        head = p.circ(20, 20 + bob, 13.4)
    p.paint(head, k["head"], ow=0.8, k=3.4, gloss=0.35)
    return head


def _face(p, k, view, bob):
    """Face plate, eyes, cheeks and mouth (not for the back view)."""
    t = k["trait"]
    side = view == "side"
    ex = (27.2,) if side else (15.6, 24.4)
    fx = 23.6 if side else 20.0
    if t == "robot":
        scr = p.rect(fx - (6.5 if side else 9.5), 12.5 + bob, fx + (6.5 if side else 9.5), 27 + bob, 3.2)
        p.paint(scr, k["face"], ow=0.6, k=1.6, shade=0.1, light=0.2)
        for x in ((28.0,) if side else (15.0, 25.0)):
            eye = p.rect(x - 1.7, 16 + bob, x + 1.7, 22 + bob, 1.5)
            p.fill(eye, "#7ff9ff")
            p.fill(p.rect(x - 0.8, 17 + bob, x, 19 + bob, 0.3), "#ffffff")
        p.fill(p.arc(fx + (1.5 if side else 0), 23.2 + bob, 2.4, 1.0, 20, 160, 0.8), "#7ff9ff")
        return
    if t == "owl":
        # heart-shaped face disc round two big eyes, a hooked beak below them
        disc = 0
        for x in ex:
            disc = np.maximum(disc, p.ell(x + (0.3 if side else 0), 19.4 + bob, 5.4 if not side else 4.6, 5.6))
        p.paint(disc, k["face"], ow=0.55, k=1.4, shade=0.15, light=0.1)
        for x in ex:
            p.paint(p.ell(x + (0.3 if side else 0), 19.4 + bob, 3.2 if not side else 2.5, 3.5), "#ffc02e", ow=0.5,
                    k=0.6, shade=0.1, light=0)
            p.fill(p.ell(x + (0.7 if side else 0), 19.7 + bob, 1.7 if not side else 1.4, 2.1), INK)
            p.fill(p.circ(x - 0.5 + (0.5 if side else 0), 18.6 + bob, 0.75), "#ffffff")
        bx = 31.0 if side else 20.0
        beak = [(bx - 1.8, 22.3 + bob), (bx + 1.8, 22.3 + bob), (bx + (1.6 if side else 0), 26.0 + bob)] if not side \
            else [(29.5, 21.8 + bob), (33.8, 22.8 + bob), (31.2, 25.6 + bob)]
        p.paint(p.poly(beak), "#ff8a2a", ow=0.5, k=0.6, shade=0.2)
        return
    if t == "knight":
        # closed helm: a visor plate with an eye slit and breathing holes
        x0, x1 = (21.0, 33.6) if side else (9.8, 30.2)
        p.paint(p.rect(x0, 13.2 + bob, x1, 28.6 + bob, 3.0), "#7d889e", ow=0.6, k=1.2, shade=0.25, light=0.3)
        p.fill(p.rect(x0 + 1.3, 17.0 + bob, x1 - (0.2 if side else 1.3), 21.8 + bob, 1.6), "#1d2130")
        for x in ex:
            p.fill(p.ell(x + (0.6 if side else 0), 19.4 + bob, 1.5 if side else 1.8, 1.5), "#fffbe8")
            p.fill(p.circ(x + (0.9 if side else 0.3), 19.6 + bob, 0.75), INK)
        holes = ((29.0, 31.2) if side else (14.0, 16.2, 23.8, 26.0))
        for x in holes:
            p.fill(p.circ(x, 25.0 + bob, 0.55), "#2b2438")
        return
    if t == "frog":
        # toad spots on the crown instead of blushing cheeks
        for (x, y, r) in (((26.0, 15.5, 1.3), (29.5, 19.0, 0.9)) if side else
                          ((16.5, 14.8, 1.2), (23.8, 14.2, 1.4), (20.2, 12.0, 0.9), (29.0, 18.5, 0.9),
                           (11.0, 18.5, 0.9))):
            p.fill(p.circ(x, y + bob, r), darken(k["head"], 0.22))
        mouth = p.arc(fx + (2 if side else 0), 23.0 + bob, 6.0 if not side else 4.5, 3.0, 15, 165, 0.9)
        p.fill(mouth, INK)
        return
    if t == "ninja":
        band = p.ell(fx + (1.5 if side else 0), 20.5 + bob, 7.0 if side else 10.0, 4.6)
        p.paint(band, SKIN, ow=0.6, k=1.2, shade=0.15)
        for x in ex:
            _eye(p, x, 20.6 + bob, narrow=side)
        return
    if t == "bunny" or t == "fox":
        muzzle = p.ell(fx + (1 if side else 0), 22.5 + bob, 7.5 if side else 10.5, 8.0)
        p.paint(muzzle, k["face"], ow=0, k=2.0, shade=0.15, light=0.1)
    elif t not in ("viking", "king", "aviator"):
        plate = p.ell(fx, 21.2 + bob, 7.6 if side else 10.6, 8.6)
        p.paint(plate, k["face"], ow=0.6, k=2.2, shade=0.2, light=0.2)
    for x in ex:
        _eye(p, x, 19.5 + bob, narrow=side)
    _cheeks(p, (29.5,) if side else (12.4, 27.6), 24.2 + bob)
    if t == "fox":
        p.fill(p.ell(31.0 if side else 20, 22.6 + bob, 1.6, 1.1), INK)
        p.fill(p.arc(29.5 if side else 20, 24.6 + bob, 1.6, 1.0, 20, 160, 0.6), INK)
    elif t == "bunny":
        p.fill(p.ell(30.6 if side else 20, 22.8 + bob, 1.3, 0.9), "#e8639f")
        teeth = p.rect((28.6 if side else 18.9), 24.0 + bob, (30.4 if side else 21.1), 26.2 + bob, 0.5)
        p.paint(teeth, "#ffffff", ow=0.45, shade=0, light=0)
    elif t == "viking":
        beard = p.poly([(8.5, 22 + bob), (31.5, 22 + bob), (29, 30 + bob), (24, 34 + bob), (20, 35 + bob),
                        (16, 34 + bob), (11, 30 + bob)]) if not side else \
            np.clip(p.circ(20, 20 + bob, 14.0) * p.ell(27.5, 29.0 + bob, 9.5, 8.0) + p.ell(28.5, 31.0 + bob, 4.8, 3.6), 0, 1)
        p.paint(beard, "#e8772e", ow=0.7, k=2.0)
        p.fill(p.ell(30.5 if side else 20, 23.2 + bob, 1.8 if side else 2.4, 1.2), "#f0a070")
        mus = p.arc(31 if side else 20, 25.0 + bob, 3.5 if side else 4.5, 1.6, 200, 340, 1.3)
        p.fill(mus, "#c55a1c")
    elif t == "king":
        mus = p.poly([(20, 24.3 + bob), (24.5, 23.3 + bob), (27, 25.2 + bob), (23, 25.8 + bob), (20, 25.2 + bob),
                      (17, 25.8 + bob), (13, 25.2 + bob), (15.5, 23.3 + bob)]) if not side else \
            p.poly([(27, 24.3 + bob), (31, 23.5 + bob), (33, 25.5 + bob), (29, 26 + bob)])
        p.paint(mus, "#7a4a2a", ow=0.5, k=0.8)
    else:
        p.fill(p.arc(30.0 if side else 20, 24.6 + bob, 1.8, 1.1, 20, 160, 0.7), INK)


def _hair_back(p, k, bob):
    """Back of the head details for the up view."""
    t = k["trait"]
    if t in ("viking", "king"):
        hair = p.ell(20, 22 + bob, 12.6, 10.5) * p.circ(20, 20 + bob, 13.4)
        p.fill(hair, "#8a5a3a" if t == "king" else "#e8772e")
    elif t == "ninja":
        pass
    elif t == "knight":
        # helmet seam
        p.fill(p.line([(20, 8 + bob), (20, 30 + bob)], 0.8), darken(k["head"], 0.25))
    elif t == "aviator":
        hair = p.ell(20, 24 + bob, 12.6, 9.5) * p.circ(20, 20 + bob, 13.4)
        p.fill(hair, "#5b3a24")
    elif t == "owl":
        # feathered crown: rows of darker scallops
        head = p.circ(20, 20 + bob, 13.4)
        for row, y in enumerate((14.0, 19.5, 25.0)):
            for i in range(4 - row % 2):
                x = 12.5 + i * 5.0 + (2.5 if row % 2 else 0)
                p.fill(p.arc(x, y + bob, 2.2, 1.5, 20, 160, 0.6) * head, darken(k["head"], 0.2))


def _trait_back_layer(p, k, view, bob, ph):
    """Parts drawn behind the head and body."""
    t = k["trait"]
    if t == "king":
        if view == "down":
            cape = p.poly([(8, 31 + bob), (32, 31 + bob), (35, 47), (5, 47)])
            p.paint(cape, "#8e1e35", ow=0.7, k=2)
        elif view == "side":
            cape = p.poly([(12, 30 + bob), (22, 30 + bob), (14, 47.5), (4, 46 - 1.5 * ph)])
            p.paint(cape, "#8e1e35", ow=0.7, k=2)
    elif t == "fox":
        if view == "down":
            tail = p.ell(32.5, 40 + bob, 4.2, 7.5, rot=35)
            p.paint(tail, k["suit"], ow=0.7, k=1.6)
            p.paint(p.ell(35.2, 35.8 + bob, 2.3, 2.6, rot=35), "#fff1dc", ow=0.5, k=0.8)
        elif view == "side":
            tail = p.ell(7.5, 37 + bob - ph, 4.6, 8.0, rot=-50)
            p.paint(tail, k["suit"], ow=0.7, k=1.6)
            p.paint(p.ell(3.8, 33.5 + bob - ph, 2.4, 2.8, rot=-50), "#fff1dc", ow=0.5, k=0.8)
    elif t == "aviator":
        # the scarf's loose end streams out behind
        sway = 0.9 * ph
        if view == "down":
            end = p.poly([(24, 31 + bob), (27.5, 30.5 + bob), (33.5, 38 + bob + sway), (30, 39.5 + bob + sway)])
        else:
            end = p.poly([(14, 30.5 + bob), (17, 32.5 + bob), (6.5, 36 + bob - sway), (4.2, 32.8 + bob - sway)])
        p.paint(end, k["belt"], ow=0.6, k=1.0, shade=0.25)
    elif t == "owl" and view == "side":
        tail = p.poly([(13, 38 + bob), (12, 44 + bob), (6.5, 45.5 + bob), (7.5, 41 + bob)])
        p.paint(tail, k["glove"], ow=0.6, k=1.0)
    elif t == "ninja" and view in ("down", "side"):
        ax = 31 if view == "down" else 8.5
        sway = 0.9 * ph
        for i, dy in enumerate((0, 3.3)):
            tip = (ax + (5 if view == "down" else -6.5), 17.5 + bob + dy + sway * (1 if i else -1))
            m = p.poly([(ax, 14 + bob), (ax, 16.5 + bob), tip])
            p.paint(m, "#e8413c", ow=0.55, k=1.0)


def _trait_top(p, k, view, bob, ph):
    t = k["trait"]
    side = view == "side"
    back = view == "up"
    if t == "owl":
        # feather tufts at the top corners of the head
        tufts = [(1,)] if side else [(-1,), (1,)]
        for (sgn,) in tufts:
            if side:
                pts = [(15.5, 8.5 + bob), (12.0, 1.8 + bob), (20.5, 7.2 + bob)]
            else:
                pts = [(20 + sgn * 5.5, 8.0 + bob), (20 + sgn * 12.0, 2.4 + bob), (20 + sgn * 11.8, 11.5 + bob)]
            p.paint(p.poly(pts), k["glove"], ow=0.7, k=1.0)
        if not back:
            # brow feathers between the eyes
            bx = 26.5 if side else 20
            p.paint(p.poly([(bx - 3.2, 13.5 + bob), (bx + 3.2, 13.5 + bob), (bx, 17.2 + bob)]), k["glove"], ow=0.5,
                    k=0.6, shade=0.1)
    elif t == "aviator":
        # leather flying cap with ear flaps and goggles pushed up on it
        head = p.circ(20, 20 + bob, 13.4)
        cap = head * p.rect(0, 0, 40, (15.5 if not back else 26) + bob)
        p.paint(cap, "#6b4226", ow=0.7, k=2.0, gloss=0.3)
        flaps = () if back else ((17.5,) if side else (8.0, 32.0))
        for x in flaps:
            flap = p.rect(x - 2.8, 13.5 + bob, x + 2.8, 26 + bob, 2.6)
            p.paint(flap, "#6b4226", ow=0.6, k=1.0)
            p.fill(p.rect(x - 1.6, 25.2 + bob, x + 1.6, 26.2 + bob), "#fbe3b0")
        strap_y = 11.2 + bob
        p.fill(p.rect(5, strap_y - 1.2, 35, strap_y + 1.2) * head, "#2b2438")
        lenses = () if back else ((27.5,) if side else (15.2, 24.8))
        for x in lenses:
            p.paint(p.circ(x, strap_y - 0.3, 3.4), "#c9ced8", ow=0.6, k=1.0)
            p.paint(p.circ(x, strap_y - 0.3, 2.1), "#58d0e8", ow=0.5, k=0.8, gloss=0.7)
        if back:
            p.paint(p.rect(17.5, strap_y - 1.8, 22.5, strap_y + 1.8, 0.8), "#c9ced8", ow=0.5, k=0.8)
    elif t == "fox":
        ears = [(-1, 11.0)] if side else [(-1, 0), (1, 0)]
        for sgn, shiftx in ears:
            if side:
                outer = [(12.5, 12 + bob), (14.5, 1.5 + bob), (21.5, 8.5 + bob)]
                inner = [(14.2, 10 + bob), (15.2, 4.5 + bob), (19, 8.5 + bob)]
            else:
                outer = [(20 + sgn * 13.2, 13 + bob), (20 + sgn * 11.5, 1.2 + bob), (20 + sgn * 4.5, 8.2 + bob)]
                inner = [(20 + sgn * 11.6, 11 + bob), (20 + sgn * 10.8, 4.2 + bob), (20 + sgn * 6.6, 8.4 + bob)]
            p.paint(p.poly(outer), k["suit"], ow=0.7, k=1.4)
            if not back:
                p.fill(p.poly(inner), "#5a3a2a")
    elif t == "frog":
        domes = ((25.5,) if side else (13.3, 26.7))
        for x in domes:
            p.paint(p.circ(x, 9.2 + bob, 4.9), k["head"], ow=0.7, k=1.6)
            if not back:
                _eye(p, x + (0.6 if side else 0), 9.0 + bob, narrow=side)
    elif t == "knight":
        head = p.circ(20, 20 + bob, 13.4)
        brim = p.rect(5, 10.5 + bob, 35, 13.4 + bob) * head
        p.paint(brim, "#8d99ab", ow=0.5, k=0.8, shade=0.2)
        if not back:
            for x in ((30.5,) if side else (9.5, 30.5)):
                p.fill(p.circ(x, 12 + bob, 0.8), "#eef2f8")
        if side:
            plume = p.poly([(19, 8 + bob), (16, 1.5 + bob), (10, 0.8 + bob), (3.5, 4.5 + bob), (6, 6.5 + bob),
                            (11, 5.2 + bob), (14, 8.5 + bob)])
            p.paint(plume, "#e8413c", ow=0.7, k=1.4)
        else:
            # a fan of three feathers, red, white, red
            for dx, rot, col in ((-3.6, -28, "#e8413c"), (3.6, 28, "#e8413c"), (0, 0, "#fffdf5")):
                p.paint(p.ell(20 + dx, 4.6 + bob + abs(dx) * 0.25, 1.9, 4.4, rot=rot), col, ow=0.6, k=0.9)
    elif t == "bunny":
        if side:
            ears = [(13.5, 5.5, 2.8, 6.5, -30), (18.5, 4.5, 2.8, 6.5, -12)]
        else:
            ears = [(14.0, 4.6, 2.9, 6.2, -14), (26.5, 5.4, 2.9, 6.2, 28)]
        for i, (x, y, rx, ry, rot) in enumerate(ears):
            p.paint(p.ell(x, y + bob, rx, ry, rot), k["suit"], ow=0.7, k=1.2)
            if not back and not (side and i == 0):
                p.fill(p.ell(x, y + 0.8 + bob, rx * 0.45, ry * 0.65, rot), "#ffd6e8")
    elif t == "ninja":
        head = p.circ(20, 20 + bob, 13.4)
        band = p.rect(5, 11.2 + bob, 35, 14.6 + bob) * head
        p.fill(band, "#e8413c")
        if back:
            p.paint(p.circ(20, 13 + bob, 2.2), "#e8413c", ow=0.5, k=0.8)
            for sgn in (-1, 1):
                tail = p.poly([(20, 13 + bob), (20 + sgn * 6, 24 + bob + sgn * ph * 0.8), (20 + sgn * 3, 25 + bob)])
                p.paint(tail, "#e8413c", ow=0.5, k=0.8)
    elif t == "viking":
        helm = p.circ(20, 20 + bob, 13.4) * p.rect(0, 0, 40, 14.5 + bob)
        p.paint(helm, "#c9ced8", ow=0.7, k=2.0, gloss=0.4)
        p.fill(p.rect(5, 13 + bob, 35, 15 + bob) * p.circ(20, 20 + bob, 13.6), "#8d99ab")
        horns = [(1, )] if side else [(-1,), (1,)]
        for (sgn,) in horns:
            if side:
                pts = [(17, 9 + bob), (14.5, 1.2 + bob), (9.5, -0.2 + bob), (12, 2.5 + bob), (12.5, 9.5 + bob)]
            else:
                pts = [(20 + sgn * 10.5, 11.5 + bob), (20 + sgn * 16.5, 7 + bob), (20 + sgn * 18.2, 0.6 + bob),
                       (20 + sgn * 14.5, 4 + bob), (20 + sgn * 8.5, 7.5 + bob)]
            p.paint(p.poly(pts), "#fff1dc", ow=0.7, k=1.2)
    elif t == "robot":
        # a squat warning lamp on a base plate, no stalk
        ax = 18.5 if side else 20
        p.paint(p.rect(ax - 5, 6.2 + bob, ax + 5, 8.6 + bob, 1.0), "#8d99ab", ow=0.6, k=0.6)
        lamp = p.ell(ax, 6.4 + bob, 3.6, 3.4) * p.rect(0, 0, 40, 6.4 + bob)
        p.paint(lamp, "#ffb62e", ow=0.6, k=0.8, gloss=0.6)
        bolts = ((19.5,) if side else (7.2, 32.8))
        for x in bolts:
            p.paint(p.circ(x, 21 + bob, 2.4), "#8d99ab", ow=0.6, k=0.8)
    elif t == "king":
        # brown hair peeking under the crown, then the crown itself
        head = p.circ(20, 20 + bob, 13.4)
        p.fill(p.rect(0, 0, 40, 12.5 + bob) * head, "#8a5a3a")
        cx = 18.5 if side else 20
        hw = 7.5 if side else 9.0
        pts = [(cx - hw, 12 + bob), (cx - hw - 0.6, 3.5 + bob), (cx - hw / 2, 7 + bob), (cx, 1.2 + bob),
               (cx + hw / 2, 7 + bob), (cx + hw + 0.6, 3.5 + bob), (cx + hw, 12 + bob)]
        p.paint(p.poly(pts), "#ffc933", ow=0.7, k=1.6, gloss=0.4)
        if not back:
            p.paint(p.circ(cx, 9.2 + bob, 1.5), "#e8413c", ow=0.45, k=0.6)
            for dx in (-hw * 0.62, hw * 0.62):
                p.paint(p.circ(cx + dx, 9.6 + bob, 1.0), "#3a86ff", ow=0.4, k=0.5)


# --------------------------------------------------------------- figure

def draw_figure(c, kind, direction, frame, ox=0.0, oy=0.0, s=1.0, ink_s=None, sticker=True, shadow=True):
    """Draw one figure onto canvas c; frame 1..3 of the walk (2 is the rest pose)."""
    k = KINDS[kind]
    ph = {1: -1, 2: 0, 3: 1}[frame]
    view = {"down": "down", "up": "up", "left": "side", "right": "side"}[direction]
    p = Pen(c, ox, oy, s, flip=(direction == "left"), box_w=BOX_W, ink_s=ink_s)
    bob = -0.8 if ph else 0.0
    if view == "up":
        _feet(p, k, view, ph)
        _body(p, k, view, bob)
        _hands(p, k, view, ph, bob, "front")
        _head(p, k, view, bob)
        _hair_back(p, k, bob)
        _trait_top(p, k, view, bob, ph)
        t = k["trait"]
        if t == "king":
            cape = p.poly([(8, 30 + bob), (32, 30 + bob), (35, 47), (5, 47)])
            p.paint(cape, "#a8243c", ow=0.7, k=2.2)
            p.paint(p.ell(20, 31 + bob, 9.5, 3.4), "#fffdf5", ow=0.6, k=1.0, shade=0.2)
        elif t == "fox":
            tail = p.ell(20, 40.5 + bob, 5.0, 7.2, rot=8 * ph)
            p.paint(tail, k["suit"], ow=0.7, k=1.8)
            p.paint(p.ell(20 + 0.6 * ph, 46 + bob, 3.0, 2.4), "#fff1dc", ow=0.5, k=0.8)
        elif t == "aviator":
            end = p.poly([(18, 30 + bob), (22, 30 + bob), (23.5 + 0.8 * ph, 41 + bob), (19.5 + 0.8 * ph, 41.5 + bob)])
            p.paint(end, k["belt"], ow=0.6, k=1.0, shade=0.25)
        elif t == "owl":
            fan = p.poly([(16, 41 + bob), (24, 41 + bob), (25, 46 + bob), (20, 47.5 + bob), (15, 46 + bob)])
            p.paint(fan, k["glove"], ow=0.6, k=1.0)
    else:
        _trait_back_layer(p, k, view, bob, ph)
        _hands(p, k, view, ph, bob, "back")
        _feet(p, k, view, ph)
        _body(p, k, view, bob)
        if view == "down":
            _hands(p, k, view, ph, bob, "front")
        _head(p, k, view, bob)
        _face(p, k, view, bob)
        _trait_top(p, k, view, bob, ph)
        if view == "side":
            _hands(p, k, view, ph, bob, "front")
    if sticker:
        c.sticker(1.05 * (ink_s if ink_s is not None else s))
    if shadow:
        sh = c.ellipse(p.X(20), p.Y(47.2), 11 * s, 3.2 * s)
        c.fill_under(sh, "#1d1230", 0.3)


def sprite(kind, direction, frame):
    c = Canvas(BOX_W, BOX_H)
    draw_figure(c, kind, direction, frame)
    return c.image()


def preview(kind, w=120, h=140):
    """The large front view of the character details screen."""
    c = Canvas(w, h)
    s = 2.55
    ox = (w - BOX_W * s) / 2
    oy = h - 49.5 * s
    draw_figure(c, kind, "down", 2, ox, oy, s, ink_s=1.7)
    return c.image()


def dead_frames(kind):
    """Three frames of a player caught by a flame: scorched, flattened, ghost."""
    from PIL import Image
    import numpy as np
    out = []
    base = sprite(kind, "down", 2)
    arr = np.asarray(base, np.float32)
    # 1: scorched: darkened towards soot with X eyes drawn over
    c = Canvas(BOX_W, BOX_H)
    draw_figure(c, kind, "down", 2)
    c.px[:, :, :3] = c.px[:, :, :3] * 0.55 + np.array([0.1, 0.07, 0.12], np.float32) * c.px[:, :, 3:] * 0.45
    p = Pen(c)
    for x in (15.6, 24.4):
        if KINDS[kind]["trait"] == "frog":
            x = 13.3 if x < 20 else 26.7
            y = 9.0
        else:
            y = 19.5
        p.fill(p.line([(x - 2.2, y - 2.2), (x + 2.2, y + 2.2)], 1.3), "#fffdf5")
        p.fill(p.line([(x - 2.2, y + 2.2), (x + 2.2, y - 2.2)], 1.3), "#fffdf5")
    for (sx, sy, r) in ((9, 8, 3.2), (31, 6, 2.6), (24, 2.5, 2.0)):
        p.paint(p.circ(sx, sy, r), "#8a8f9e", ow=0.5, k=1.0)
    out.append(c.image())
    # 2: flattened and dizzy
    sq = base.resize((44, 30), Image.LANCZOS)
    c2 = Image.new("RGBA", (BOX_W, BOX_H), (0, 0, 0, 0))
    a2 = np.asarray(sq, np.float32).copy()
    a2[:, :, :3] = a2[:, :, :3] * 0.6 + np.array([30, 22, 36], np.float32) * 0.4
    c2.alpha_composite(Image.fromarray(a2.astype(np.uint8), "RGBA"), (-2, 20))
    st = Canvas(BOX_W, BOX_H)
    ps = Pen(st)
    for (sx, sy) in ((10, 16), (20, 12), (30, 16)):
        ps.paint(ps.star(sx, sy, 3.4, 1.5), "#ffd23f", ow=0.5, k=1.0)
    st.sticker(0.8)
    c2.alpha_composite(st.image())
    out.append(c2)
    # 3: a little ghost floating up
    g = Canvas(BOX_W, BOX_H)
    pg = Pen(g)
    body = pg.circ(20, 18, 11) + pg.rect(9, 18, 31, 32)
    for i in range(4):
        body = body + pg.circ(11.75 + i * 5.5, 32, 2.75)
    body = (body > 0).astype("float32")
    for i in range(3):
        body = body * (1 - pg.circ(14.5 + i * 5.5, 34.5, 2.75))
    pg.paint(body, "#eef4ff", ow=0.7, k=3.0, shade=0.25)
    for x in (16, 24):
        pg.fill(pg.line([(x - 1.8, 16.2), (x + 1.8, 19.8)], 1.1), INK)
        pg.fill(pg.line([(x - 1.8, 19.8), (x + 1.8, 16.2)], 1.1), INK)
    pg.fill(pg.ell(20, 24.5, 2.0, 1.5), INK)
    pg.paint(pg.ell(20, 4.5, 6.5, 1.8), "#ffd23f", ow=0.5, k=0.6, shade=0.1)
    pg.c.erase(pg.ell(20, 4.5, 4.2, 0.8))
    g.sticker(0.9)
    ga = np.asarray(g.image(), np.float32).copy()
    ga[:, :, 3] *= 0.78
    out.append(Image.fromarray(ga.astype(np.uint8), "RGBA"))
    del arr
    return out


def trail(kind, direction):
    """A sprint afterimage: the standing figure washed in a cool speed tint
    without its ink line or shadow, so four of them fading behind a runner
    read as motion and never as extra players."""
    c = Canvas(BOX_W, BOX_H)
    draw_figure(c, kind, direction, 2, sticker=False, shadow=False)
    a = c.px[:, :, 3:]
    tint = np.array([0.55, 0.9, 1.0], np.float32)
    lum = (c.px[:, :, :3] * np.array([0.3, 0.55, 0.15], np.float32)).sum(axis=2, keepdims=True)
    c.px[:, :, :3] = (lum * 0.45 + 0.55 * a) * tint
    c.px *= 0.85
    return c.image()
