#!/usr/bin/env python3
"""Writes the layouts of the application shell's screens and popups.

The screens share one look: a sky over a grass field, panels in warm cream
with an ink outline and an orange header, and chunky buttons with a darker
lip below them (green for the main action, blue for the others, red for
leaving). Colours come from the art generator's palette
(tools/assetgen/palette.py) so drawn panels match the pictures.

Run it after changing it; its output (shell_*.json) is committed:
    python3 assets/layouts/make_shell_layouts.py
"""

import json
import os

INK = "#2b1e3a"
WHITE = "#fffdf5"
PANEL = "#fff6e0"
HEADER = "#ff8a3d"
HEADER_DARK = "#c4561a"
GREEN, GREEN_DARK = "#5cc93b", "#3a8f22"
BLUE, BLUE_DARK = "#3a86ff", "#2458b8"
RED, RED_DARK = "#e8413c", "#a8241f"
ORANGE, ORANGE_DARK = "#ff8a3d", "#c4561a"
NAVY = "#26365e"
NIGHT = "#1d1230"
YELLOW = "#ffd23f"
GOLD = "#ffc933"
SKY_TOP, SKY_BOTTOM = "#3f6fd8", "#a8dcff"
GRASS, GRASS_DARK = "#5cc93b", "#3a8f22"

W, H = 735, 450

# Advance widths of Liberation Sans Bold (the metrics of Arial Bold), per
# 1000 units, for the letters the title uses.
BOLD_WIDTH = {"B": 722, "O": 778, "M": 833, "G": 778, "R": 722, "I": 278, "D": 722}


# ------------------------------------------------------------ primitives

def rect(x, y, w, h, fill, **kw):
    d = {"type": "shape", "kind": "rect", "x": x, "y": y, "w": w, "h": h, "fill": fill}
    d.update(kw)
    return d


def rrect(x, y, w, h, fill, radius=12, **kw):
    d = {"type": "shape", "kind": "rounded_rect", "x": x, "y": y, "w": w, "h": h, "fill": fill, "radius": radius}
    d.update(kw)
    return d


def ellipse(x, y, w, h, fill, **kw):
    d = {"type": "shape", "kind": "ellipse", "x": x, "y": y, "w": w, "h": h, "fill": fill}
    d.update(kw)
    return d


def text(name, x, y, w, h, value="", size=15, color=INK, align="left", bold=True, **kw):
    d = {"type": "text", "x": x, "y": y, "w": w, "h": h, "text": value, "size": size, "bold": bold,
         "color": color, "align": align, "touch_enabled": False}
    if name:
        d["name"] = name
    d.update(kw)
    return d


def label_in(name, w, h, value, size, color=WHITE):
    """A label centred in a box of w x h; taps pass through it."""
    line = round(size * 1.2)
    return text(name, 4, round((h - line) / 2), w - 8, line + 4, value, size=size, color=color, align="center")


def shadowed_text(name, x, y, w, h, value, size, color=WHITE, shadow=INK, align="center", dy=2):
    return [text(None, x + 1, y + dy, w, h, value, size=size, color=shadow, align=align),
            text(name, x, y, w, h, value, size=size, color=color, align=align)]


def button(name, x, y, w, h, label_name, label, colour, dark, size=18, extra=None, label_color=WHITE):
    """A chunky button: look 1 up, 2 over, 3 pressed down onto its lip."""
    lip = 5
    children = [
        rrect(0, lip, w, h, dark, radius=12, line=INK, line_width=3),
        rrect(0, 0, w, h, colour, radius=12, line=INK, line_width=3, frames=[1, 2]),
        rrect(6, 4, w - 12, round(h * 0.38), WHITE, radius=8, fill_alpha=0.28, frames=[1, 2]),
        rrect(0, lip - 1, w, h, colour, radius=12, line=INK, line_width=3, frames=[3, 3]),
    ]
    children += extra or []
    if label_name is not None:
        lbl = label_in(label_name, w, h, label, size, label_color)
        lbl["tween"] = [{"frame": 1, "y": lbl["y"]}, {"frame": 2, "y": lbl["y"]}, {"frame": 3, "y": lbl["y"] + lip - 1}]
        children.append(lbl)
    return {"type": "button", "name": name, "x": x, "y": y, "looks": 3, "children": children}


def round_button(name, x, y, size, colour, dark, icon):
    children = [
        ellipse(0, 4, size, size, dark, line=INK, line_width=3),
        ellipse(0, 0, size, size, colour, line=INK, line_width=3, frames=[1, 2]),
        ellipse(0, 3, size, size, colour, line=INK, line_width=3, frames=[3, 3]),
    ] + icon
    return {"type": "button", "name": name, "x": x, "y": y, "looks": 3, "children": children}


def panel(x, y, w, h, title_name=None, title="", header=HEADER, title_size=20, frames=None):
    """A cream panel with an orange header band and an ink outline."""
    kids = [
        rrect(x + 4, y + 7, w, h, NIGHT, radius=16, fill_alpha=0.35),
        rrect(x, y, w, h, PANEL, radius=16, line=INK, line_width=3),
        rrect(x, y, w, 52, header, radius=16),
        rect(x + 2, y + 30, w - 4, 22, header),
        rect(x + 2, y + 50, w - 4, 3, INK, fill_alpha=0.85),
        rrect(x, y, w, h, PANEL, radius=16, line=INK, line_width=3, fill_alpha=0),
    ]
    if title_name is not None:
        kids += shadowed_text(title_name, x + 16, y + 12, w - 32, 30, title, title_size, dy=2)
    if frames:
        for k in kids:
            k["frames"] = frames
    return kids


def dim(alpha=0.5):
    return rect(0, 0, W, H, NIGHT, fill_alpha=alpha)


def input_field(name, x, y, w, h=34, password=False, restrict="", max_chars=0):
    d = {"type": "text", "name": name, "x": x, "y": y, "w": w, "h": h, "text": "", "size": 18, "bold": False,
         "color": INK, "input": True, "password": password, "background": True, "background_color": "#ffffff",
         "border": True, "border_color": INK}
    if restrict:
        d["restrict"] = restrict
    if max_chars:
        d["max_chars"] = max_chars
    return d


def clip(name, x, y, children, looks=1, **kw):
    d = {"type": "clip", "x": x, "y": y, "looks": looks, "children": children}
    if name:
        d["name"] = name
    d.update(kw)
    return d


def in_frames(children, first, last):
    for c in children:
        c["frames"] = [first, last]
    return children


# ------------------------------------------------------------ shared art

def cloud(x, y, s=1.0, alpha=0.9):
    parts = [(0, 14, 60, 30), (18, 0, 48, 40), (44, 10, 50, 32)]
    return [ellipse(x + px * s, y + py * s, pw * s, ph * s, WHITE, fill_alpha=alpha) for px, py, pw, ph in parts]


def block(x, y, light=True):
    """A 40-pixel arena block: a crate (light) or a stone (hard)."""
    if light:
        return [rrect(x, y, 40, 40, "#d98b4a", radius=5, line=INK, line_width=2),
                rect(x + 5, y + 18, 30, 4, "#94522a"), rect(x + 18, y + 5, 4, 30, "#94522a")]
    return [rrect(x, y, 40, 40, "#9aa3b5", radius=5, line=INK, line_width=2),
            rrect(x + 4, y + 4, 32, 14, "#d9e0ea", radius=4, fill_alpha=0.6)]


def sky_background(ground=True):
    kids = [rect(0, 0, W, H, SKY_TOP, fill_bottom=SKY_BOTTOM)]
    kids += cloud(40, 60, 1.1) + cloud(520, 36, 0.9) + cloud(300, 120, 0.7, 0.7) + cloud(620, 170, 0.6, 0.6)
    if ground:
        kids.append(rect(0, 372, W, 78, GRASS, fill_bottom=GRASS_DARK))
        kids.append(rect(0, 370, W, 4, INK, fill_alpha=0.6))
        for i, x in enumerate(range(-10, W, 52)):
            kids += block(x, 332, light=(i % 3 != 1))
    return kids


def bomb(x, y, r=42, spark=True):
    """A round bomb with a lit fuse; (x, y) is the centre of its body."""
    kids = [
        ellipse(x - r + 5, y - r + 8, 2 * r, 2 * r, NIGHT, fill_alpha=0.35),
        rect(x + r * 0.35, y - r * 1.05, r * 0.42, r * 0.42, "#6c7a96", line=INK, line_width=3, rotation=0),
        ellipse(x - r, y - r, 2 * r, 2 * r, "#2e3966", line=INK, line_width=4),
        ellipse(x - r * 0.55, y - r * 0.6, r * 0.55, r * 0.4, WHITE, fill_alpha=0.45),
        rect(x + r * 0.52, y - r * 1.45, 5, r * 0.45, "#c98a12", line=INK, line_width=1),
    ]
    if spark:
        kids.append(clip("spark", x + r * 0.55 + 2, y - r * 1.5, [
            ellipse(-9, -9, 18, 18, YELLOW, frames=[1, 1]),
            ellipse(-5, -5, 10, 10, WHITE, frames=[1, 1]),
            ellipse(-12, -12, 24, 24, ORANGE, fill_alpha=0.8, frames=[2, 2]),
            ellipse(-7, -7, 14, 14, YELLOW, frames=[2, 2]),
            ellipse(-7, -7, 14, 14, "#ff6f3d", frames=[3, 3]),
            ellipse(-3, -3, 6, 6, WHITE, frames=[3, 3]),
        ], looks=3, playing=True))
    return kids


def title_letters(x, y, size=76):
    """The title, letter by letter: (letter, x) pairs and the total width."""
    out, cx = [], x
    for ch in "BOOMGRID":
        out.append((ch, cx))
        cx += BOLD_WIDTH[ch] * size / 1000
    return out, cx - x


def outlined_letter(ch, x, y, size, fill=YELLOW, outline=INK, name=None):
    w = BOLD_WIDTH[ch] * size / 1000 + 12
    h = round(size * 1.25)
    kids = [text(None, x - 6 + 4, y + 7, w, h, ch, size=size, color=NIGHT, align="center")]
    for dx, dy in [(-3, 0), (3, 0), (0, -3), (0, 3), (-2, -2), (2, -2), (-2, 2), (2, 2)]:
        kids.append(text(None, x - 6 + dx, y + dy, w, h, ch, size=size, color=outline, align="center"))
    kids.append(text(name, x - 6, y, w, h, ch, size=size, color=fill, align="center"))
    return kids


def logo(size=76):
    letters, width = title_letters(0, 0, size)
    kids = []
    for i, (ch, lx) in enumerate(letters):
        kids += outlined_letter(ch, lx, 0, size, fill=YELLOW if i % 2 == 0 else GOLD)
    return kids, width


def flag(language, x, y, w=40, h=28):
    """The language flags of the indicator and the dialog."""
    kids = [rect(x, y, w, h, WHITE, line=INK, line_width=2)]
    if language == "English":
        kids += [rect(x, y + h * 0.4, w, h * 0.2, RED), rect(x + w * 0.42, y, w * 0.16, h, RED)]
    elif language == "German":
        kids += [rect(x, y, w, h / 3, "#1a1a1a"), rect(x, y + h / 3, w, h / 3, "#dd0000"),
                 rect(x, y + 2 * h / 3, w, h / 3, "#ffce00")]
    else:
        r = h * 0.52
        kids += [rect(x, y, w, h, "#e30a17"),
                 ellipse(x + w * 0.22, y + (h - r) / 2, r, r, WHITE),
                 ellipse(x + w * 0.22 + r * 0.22, y + (h - r * 0.82) / 2, r * 0.82, r * 0.82, "#e30a17"),
                 ellipse(x + w * 0.62, y + h / 2 - 3.5, 7, 7, WHITE)]
    kids.append(rect(x, y, w, h, WHITE, fill_alpha=0, line=INK, line_width=2))
    return kids


def spinner(x, y):
    """Three dots that light up in turn while something loads."""
    kids = []
    for i in range(3):
        for look in range(1, 4):
            lit = look == i + 1
            kids.append(ellipse(x + i * 26, y - (3 if lit else 0), 16, 16, YELLOW if lit else WHITE,
                                fill_alpha=1 if lit else 0.55, line=INK, line_width=2, frames=[look, look]))
    return clip("loading_dots", 0, 0, kids, looks=3, playing=True)


# ------------------------------------------------------------ screens

def screen_preload():
    return {"w": W, "h": H, "children": [rect(0, 0, W, H, NAVY, fill_bottom=NIGHT)]}


def screen_intro():
    looks = 174  # look n is tick n + 1
    seg2 = 54    # tick 55
    anim = []
    # First segment: a bomb lights up in the dark, the crew presents, a flash.
    first = [rect(0, 0, W, H, NIGHT, fill_bottom=NAVY)]
    for i in range(18):
        sx, sy = (i * 97) % W, (i * 53) % 300
        first.append(ellipse(sx, sy, 3, 3, WHITE, fill_alpha=0.5 + 0.03 * (i % 5)))
    anim += in_frames(first, 1, 53)
    intro_bomb = clip("intro_bomb", 367, 190, bomb(0, 0, 46), frames=[1, 53], scale=0.1,
                      tween=[{"frame": 1, "scale": 0.1}, {"frame": 10, "scale": 1.12}, {"frame": 14, "scale": 0.96},
                             {"frame": 18, "scale": 1.0}, {"frame": 40, "scale": 1.04}, {"frame": 53, "scale": 1.45}])
    anim.append(intro_bomb)
    crew = clip(None, 0, 0, shadowed_text(None, 0, 280, W, 30, "THE BOOMGRID CREW", 22, color=YELLOW, dy=3)
                + shadowed_text(None, 0, 312, W, 26, "presents", 17, color=WHITE), frames=[12, 53],
                alpha=0, tween=[{"frame": 12, "alpha": 0}, {"frame": 22, "alpha": 1}, {"frame": 44, "alpha": 1},
                                {"frame": 50, "alpha": 0}])
    anim.append(crew)
    anim.append(rect(0, 0, W, H, WHITE, frames=[46, 53], alpha=0,
                     tween=[{"frame": 46, "alpha": 0}, {"frame": 53, "alpha": 1}]))

    # Second segment: the title drops in letter by letter over the arena.
    second = sky_background()
    anim += in_frames(second, seg2, looks)
    anim.append(clip(None, 367, 210, [ellipse(-140, -140, 280, 280, YELLOW)], frames=[seg2, seg2 + 12],
                     scale=0.3, tween=[{"frame": seg2, "scale": 0.3, "alpha": 1},
                                       {"frame": seg2 + 12, "scale": 3.2, "alpha": 0}]))
    anim.append(clip(None, 367, 210, [ellipse(-140, -140, 280, 280, ORANGE)], frames=[seg2, seg2 + 9],
                     alpha=0.9, tween=[{"frame": seg2, "alpha": 0.9}, {"frame": seg2 + 9, "alpha": 0}]))
    size = 76
    letters, width = title_letters(0, 0, size)
    left = (W - width) / 2
    for i, (ch, lx) in enumerate(letters):
        start = seg2 + 6 + 4 * i
        anim.append(clip(None, left + lx, -120, outlined_letter(ch, 0, 0, size, fill=YELLOW if i % 2 == 0 else GOLD),
                         frames=[start, looks],
                         tween=[{"frame": start, "y": -120}, {"frame": start + 5, "y": 74},
                                {"frame": start + 7, "y": 58}, {"frame": start + 9, "y": 64}]))
    # Bombs bounce in on the field once the title stands.
    for i, bx in enumerate([120, 250, 485, 615]):
        start = seg2 + 44 + 5 * i
        anim.append(clip(None, bx, -60, bomb(0, 0, 22), frames=[start, looks],
                         tween=[{"frame": start, "y": -60}, {"frame": start + 7, "y": 306},
                                {"frame": start + 9, "y": 292}, {"frame": start + 11, "y": 306}]))
    tag = clip(None, 0, 0, shadowed_text(None, 0, 196, W, 30, "Drop bombs.  Dodge flames.  Be the last one standing.",
                                         20, color=WHITE, dy=2), frames=[seg2 + 70, looks], alpha=0,
               tween=[{"frame": seg2 + 70, "alpha": 0}, {"frame": seg2 + 84, "alpha": 1}])
    anim.append(tag)

    skip = button("button_skip_intro", 612, 396, 108, 40, "txt_skip_intro", "Skip  \u00bb", NAVY, NIGHT, size=17)
    return {"w": W, "h": H, "children": [clip("intro_animation", 0, 0, anim, looks=looks), skip]}


def screen_setup():
    kids = sky_background()
    lk, width = logo()
    kids.append(clip("logo", (W - width) / 2, 64, lk))
    kids.append(clip("gui_setup_loader", 367, 250, bomb(0, 0, 34) + [clip(None, -26, 58, [spinner(0, 0)])]))
    return {"w": W, "h": H, "children": kids}


def mute_button():
    note = [ellipse(13, 25, 12, 9, WHITE, line=INK, line_width=1.5), rect(22, 10, 3, 19, WHITE),
            rect(22, 10, 10, 3, WHITE), rect(29, 10, 3, 10, WHITE)]
    kids = [ellipse(0, 3, 46, 46, NIGHT, line=INK, line_width=3),
            ellipse(0, 0, 46, 46, BLUE, line=INK, line_width=3)] + note
    kids.append(rect(8, 21, 32, 5, RED, rotation=0, line=INK, line_width=1, frames=[2, 2]))
    kids.append(ellipse(0, 0, 46, 46, NIGHT, fill_alpha=0.35, frames=[2, 2]))
    return clip("gui_mute_button", 676, 12, kids, looks=2)


def language_indicator():
    kids = [rrect(0, 3, 58, 46, NIGHT, radius=10, line=INK, line_width=3),
            rrect(0, 0, 58, 46, WHITE, radius=10, line=INK, line_width=3)]
    for look, lang in enumerate(["English", "German", "Turkish"], start=1):
        kids += in_frames(flag(lang, 9, 9, 40, 28), look, look)
    return clip("gui_lan_selection_indicator", 608, 12, kids, looks=3)


def language_dialog():
    kids = [dim(0.55)]
    px, py, pw, ph = 172, 74, 390, 300
    kids += panel(px, py, pw, ph, "txt_language", "Language  \u00b7  Sprache  \u00b7  Dil", title_size=20)
    for i, (lang, native) in enumerate([("English", "English"), ("German", "Deutsch"), ("Turkish", "T\u00fcrk\u00e7e")]):
        bname = "button_lan_" + lang.lower()
        extra = flag(lang, 22, 12, 40, 28)
        kids.append(button(bname, px + 45, py + 76 + i * 70, 300, 54, "txt_lan_" + lang.lower(), native,
                           BLUE, BLUE_DARK, size=21, extra=extra))
    return clip("gui_lan_selection", 0, 0, kids, visible=False)


def credits_panel():
    lines = ["BOOMGRID", "", "Design and code", "The Boomgrid crew", "", "Art and sound",
             "Made by our own generators", "", "Type", "Liberation Sans", "", "Thank you for playing!"]
    roll = [text(None, 0, i * 30, 360, 28, line, size=20 if i == 0 else 16, color=INK if line else INK,
                 align="center", bold=(i % 3 != 0 or i == 0)) for i, line in enumerate(lines)]
    kids = [dim(0.55)] + panel(167, 40, 400, 370, "gui_txt_credits", "Credits")
    kids.append(clip("gui_credits_scroller", 187, 470, roll))
    kids.append(round_button("gui_credits_exit_button", 527, 48, 34, RED, RED_DARK,
                             [text(None, 0, 4, 34, 26, "X", size=18, color=WHITE, align="center")]))
    return clip("gui_credits", 0, 0, kids, visible=False)


def version_lock():
    kids = [dim(0.7)] + panel(142, 90, 450, 270, "text_gui_yay", "A new version is out!")
    kids.append(text("text_gui_update_content", 170, 158, 394, 110, "Please update the game to keep playing.",
                     size=17, align="center", multiline=True, wrap=True))
    store = button("gui_update_app_button_android", 242, 282, 250, 52, "txt_update_android", "Google Play",
                   GREEN, GREEN_DARK, size=20)
    store["frames"] = [2, 2]
    kids.append(store)
    ios = button("gui_update_app_button_ios", 242, 282, 250, 52, "txt_update_ios", "App Store", GREEN, GREEN_DARK,
                 size=20)
    ios["frames"] = [3, 3]
    kids.append(ios)
    return clip("gui_old_version_lock", 0, 0, kids, looks=3, frame=2, visible=False)


def rate_controls():
    icon = clip("platform_icon", 10, 8, [
        ellipse(0, 0, 24, 24, GREEN, line=INK, line_width=2, frames=[1, 1]),
        ellipse(6, 8, 4, 4, WHITE, frames=[1, 1]), ellipse(14, 8, 4, 4, WHITE, frames=[1, 1]),
        ellipse(0, 0, 24, 24, "#9aa3b5", line=INK, line_width=2, frames=[2, 2]),
        ellipse(14, -4, 8, 8, GREEN, frames=[2, 2]),
    ], looks=2)
    rate = button("gui_button_rate", 14, 12, 150, 42, "text_rate", "Rate it", ORANGE, ORANGE_DARK, size=16, extra=[icon])
    rate["visible"] = False
    rate["children"][-1]["x"] = 34
    rate["children"][-1]["w"] = 112
    bubble = clip("gui_rate_notification", 14, 62, [
        rrect(0, 0, 230, 64, WHITE, radius=12, line=INK, line_width=2),
        text("text_rate_notification", 10, 8, 210, 50, "", size=13, multiline=True, wrap=True),
    ], visible=False, touch_enabled=False, touch_children=False)
    return [rate, bubble]


def loader_overlay(name, visible=False):
    kids = [dim(0.45), clip(None, 367, 200, bomb(0, 0, 30)), clip(None, 341, 252, [spinner(0, 0)])]
    return clip(name, 0, 0, kids, visible=visible)


def screen_start_screen():
    kids = sky_background()
    lk, width = logo()
    kids.append(clip("logo", (W - width) / 2, 48, lk))
    kids.append(button("button_start_game", 222, 186, 290, 74, "txt_start_game", "", GREEN, GREEN_DARK, size=26))
    bw, gap = 176, 18
    left = (W - (3 * bw + 2 * gap)) / 2
    kids.append(button("button_more_games", left, 288, bw, 48, "txt_more_games", "", BLUE, BLUE_DARK, size=17))
    kids.append(button("button_credits", left + bw + gap, 288, bw, 48, "txt_credits", "", BLUE, BLUE_DARK, size=17))
    kids.append(button("button_exit_game", left + 2 * (bw + gap), 288, bw, 48, "txt_exit", "", RED, RED_DARK, size=17))
    kids.append(rrect(150, 412, 435, 28, NIGHT, radius=12, fill_alpha=0.35))
    kids.append(text("text_server_status", 150, 416, 435, 22, "", size=14, color=WHITE, align="center"))
    kids.append(mute_button())
    kids.append(language_indicator())
    kids += rate_controls()
    kids.append(credits_panel())
    kids.append(version_lock())
    kids.append(loader_overlay("gui_client_config_loader"))
    kids.append(language_dialog())
    return {"w": W, "h": H, "children": kids}


# ------------------------------------------------------------ login screen

MENU_X, MENU_Y, MENU_W, MENU_H = 97, 88, 540, 348


def labelled_input(label_name, label, field, y, password=False, restrict="", max_chars=0):
    return [text(label_name, 36, y + 6, 160, 24, label, size=16, align="right"),
            input_field(field, 210, y, 290, password=password, restrict=restrict, max_chars=max_chars)]


def login_panel():
    kids = panel(0, 0, MENU_W, MENU_H, "txt_login_title", "Log in")
    kids += labelled_input("txt_user_name", "User name", "input_user_name", 72, max_chars=20)
    kids += labelled_input("txt_password", "Password", "input_password", 118, password=True, max_chars=32)
    check = [rrect(0, 0, 28, 28, WHITE, radius=6, line=INK, line_width=2),
             rect(6, 14, 8, 4, GREEN_DARK, rotation=45, frames=[2, 2]),
             rect(9, 19, 16, 4, GREEN_DARK, rotation=-50, frames=[2, 2])]
    kids.append(clip("remember_button", 210, 162, check, looks=2))
    kids.append(text("txt_remember_me", 246, 165, 240, 24, "Remember me", size=15))
    kids.append(button("button_login", 210, 204, 290, 50, "txt_login", "Log in", GREEN, GREEN_DARK, size=20))
    kids.append(button("button_register", 36, 276, 224, 46, "txt_register", "Register", BLUE, BLUE_DARK, size=17))
    kids.append(button("button_play_as_guest", 280, 276, 224, 46, "txt_play_as_guest", "Play as guest", ORANGE,
                       ORANGE_DARK, size=17))
    return in_frames(kids, 1, 1)


def register_panel():
    kids = panel(0, 0, MENU_W, MENU_H, "txt_register_title", "Register")
    kids += labelled_input("txt_register_user_name", "User name", "register_user_name", 70, restrict="A-Za-z0-9",
                           max_chars=20)
    kids += labelled_input("txt_register_password", "Password", "register_password", 114, password=True,
                           restrict="A-Za-z0-9", max_chars=32)
    kids += labelled_input("txt_e_mail", "E-mail", "register_e_mail", 158, restrict="A-Za-z0-9.@_", max_chars=64)
    kids.append(button("button_create_account", 210, 206, 290, 50, "txt_create_account", "Create account", GREEN,
                       GREEN_DARK, size=20))
    kids.append(button("button_return_to_login", 36, 276, 224, 46, "txt_return_to_login", "Back to log-in", BLUE,
                       BLUE_DARK, size=17))
    return in_frames(kids, 2, 2)


def character_views():
    kids = [rrect(0, 0, 160, 170, "#e3f1ff", radius=14, line=INK, line_width=3),
            ellipse(30, 128, 100, 24, NIGHT, fill_alpha=0.25)]
    for kind in range(1, 11):
        kids.append({"type": "bitmap", "image": "characters/kind%d_down_1" % kind, "x": 20, "y": 4,
                     "scale": 3, "frames": [kind, kind]})
    return clip("choose_character", 44, 66, kids, looks=10)


def arrow_button(name, x, y, glyph):
    return button(name, x, y, 34, 56, None, "", BLUE, BLUE_DARK,
                  extra=[text(None, 0, 10, 34, 34, glyph, size=26, color=WHITE, align="center")])


def bonus_slot(i):
    star = [ellipse(0, 2, 16, 16, GOLD, line=INK, line_width=1.5)]
    return clip("choose_character_bonus_%d" % i, 250, 172 + (i - 1) * 24,
                star + [text("bonus_text", 22, 0, 250, 22, "", size=14)], visible=False)


def character_panel():
    kids = panel(0, 0, MENU_W, MENU_H, "txt_choose_character", "Choose your character")
    kids.append(character_views())
    kids.append(arrow_button("char_select_prev", 6, 122, "\u2039"))
    kids.append(arrow_button("char_select_next", 210, 122, "\u203a"))
    kids.append(clip("locked_message", 44, 236, [
        rrect(0, 0, 160, 28, NIGHT, radius=8, fill_alpha=0.8),
        text("show_locked_message", 4, 4, 152, 22, "", size=13, color=YELLOW, align="center"),
    ], visible=False))
    kids.append(button("char_choose_button_done", 44, 282, 160, 46, "txt_done", "Done", GREEN, GREEN_DARK, size=19))
    kids.append(text("txt_user_details_info", 250, 66, 270, 24, "", size=15))
    kids.append(ellipse(250, 96, 20, 20, GOLD, line=INK, line_width=2))
    kids.append(text("gui_my_coin_text", 276, 96, 120, 22, "0", size=16))
    kids.append(text("text_levelup_bar_level1", 250, 124, 120, 20, "Level 1", size=13))
    kids.append(text("text_levelup_bar_level2", 400, 124, 120, 20, "Level 2", size=13, align="right"))
    kids.append(rrect(250, 146, 270, 16, WHITE, radius=7, line=INK, line_width=2))
    kids.append(rrect(251, 147, 268, 14, GREEN, radius=6, name="gui_levelup_bar", scale_x=0))
    kids += [bonus_slot(i) for i in (1, 2, 3)]
    kids.append(button("gui_my_badges_button", 250, 248, 130, 36, "txt_my_badges", "My badges", BLUE, BLUE_DARK,
                       size=14))
    kids.append(button("gui_my_powerups_button", 390, 248, 130, 36, "txt_my_powerups", "My power-ups", BLUE,
                       BLUE_DARK, size=14))
    kids.append(button("gui_button_change_pass", 250, 292, 130, 36, "txt_change_password", "Password", NAVY, NIGHT,
                       size=14))
    kids.append(button("button_return_to_login2", 390, 292, 130, 36, "txt_return_to_login2", "Log out", RED,
                       RED_DARK, size=14))
    game_type = [rrect(16, 58, MENU_W - 32, MENU_H - 74, PANEL, radius=14, line=INK, line_width=3),
                 button("button_quick_game", 60, 120, 420, 64, "txt_quick_game", "Quick game", GREEN, GREEN_DARK,
                        size=24),
                 button("button_join_create_game", 60, 206, 420, 64, "txt_join_create_game", "Join or create a game",
                        BLUE, BLUE_DARK, size=22)]
    kids.append(clip("gui_select_game_selection_type", 0, 0, game_type, visible=False))
    close = [text(None, 0, 3, 34, 28, "X", size=18, color=WHITE, align="center")]
    badges = [rrect(16, 58, MENU_W - 32, MENU_H - 74, PANEL, radius=14, line=INK, line_width=3),
              text("txt_my_badges_title", 36, 68, 300, 26, "My badges", size=18),
              clip("gui_badge_list_holder", 36, 100, []),
              round_button("gui_my_badges_exit_button", MENU_W - 62, 66, 34, RED, RED_DARK, close),
              arrow_button("button_badgelist_up", MENU_W - 62, 120, "\u2191"),
              arrow_button("button_badgelist_down", MENU_W - 62, 200, "\u2193")]
    kids.append(clip("gui_my_badges", 0, 0, badges, visible=False))
    powerups = [rrect(16, 58, MENU_W - 32, MENU_H - 74, PANEL, radius=14, line=INK, line_width=3),
                text("txt_my_powerups_title", 36, 68, 300, 26, "My power-ups", size=18),
                clip("gui_powerup_list_holder", 36, 100, []),
                round_button("gui_my_powerups_exit_button", MENU_W - 62, 66, 34, RED, RED_DARK, close)]
    kids.append(clip("gui_my_powerups", 0, 0, powerups, visible=False))
    return in_frames(kids, 3, 3)


def password_panel():
    kids = panel(0, 0, MENU_W, MENU_H, "txt_change_password_title", "Change password")
    kids += labelled_input("txt_old_password", "Old password", "input_oldpass", 72, password=True, max_chars=32)
    kids += labelled_input("txt_new_password", "New password", "input_newpass", 118, password=True,
                           restrict="A-Za-z0-9", max_chars=32)
    kids += labelled_input("txt_new_passwordagain", "Again", "input_newpassagain", 164, password=True, max_chars=32)
    kids.append(button("gui_pass_change_done", 210, 222, 140, 48, "txt_pass_change_done", "Done", GREEN, GREEN_DARK,
                       size=18))
    kids.append(button("gui_pass_change_cancel", 360, 222, 140, 48, "txt_pass_change_cancel", "Exit", RED, RED_DARK,
                       size=18))
    return in_frames(kids, 4, 4)


def screen_login_screen():
    kids = sky_background()
    lk, width = logo(44)
    kids.append(clip("logo", (W - width) / 2, 14, lk))
    menu = login_panel() + register_panel() + character_panel() + password_panel()
    kids.append(clip("gui_login_menu", MENU_X, MENU_Y, menu, looks=4))
    loading = [rrect(MENU_X, MENU_Y, MENU_W, MENU_H, NIGHT, radius=16, fill_alpha=0.55),
               clip(None, 367, 230, bomb(0, 0, 28)),
               clip(None, 341, 276, [spinner(0, 0)])]
    loading += shadowed_text("txt_loading", MENU_X, 300, MENU_W, 30, "Loading", 20)
    kids.append(clip("gui_login_loading", 0, 0, loading, visible=False))
    return {"w": W, "h": H, "children": kids}


# ------------------------------------------------------------ lobby scene and popups

def ether_panel():
    kids = [dim(0.6)] + panel(142, 110, 450, 230, None, header=RED)
    kids += shadowed_text(None, 158, 122, 418, 30, "!", 26)
    kids.append(text("ether_text", 168, 178, 398, 140, "", size=17, align="center", multiline=True, wrap=True))
    return clip("ether_lord_pop", 0, 0, kids, visible=False)


def screen_lobby():
    kids = sky_background(ground=False)
    kids.append(ether_panel())
    return {"w": W, "h": H, "children": kids}


def errorpopup_lib():
    kids = [dim(0.45)] + panel(167, 112, 400, 226, None)
    kids.append(ellipse(351, 96, 34, 34, YELLOW, line=INK, line_width=3))
    kids.append(text(None, 351, 99, 34, 28, "!", size=22, align="center"))
    kids.append(text("errortext", 187, 168, 360, 92, "", size=17, align="center", multiline=True, wrap=True))
    kids.append(button("okbutton", 292, 270, 150, 48, "txt_done", "OK", GREEN, GREEN_DARK, size=19))
    return {"w": W, "h": H, "children": kids}


def gui_tap_to_resume():
    rings = []
    for look in range(1, 21):
        s = 1 + 0.35 * (look - 1) / 19
        a = 0.9 - 0.85 * (look - 1) / 19
        rings.append(ellipse(-40 * s, -40 * s, 80 * s, 80 * s, WHITE, fill_alpha=0, line=YELLOW, line_width=4,
                             alpha=a, frames=[look, look]))
    kids = [rect(0, 0, W, H, NIGHT, fill_alpha=0.78),
            clip(None, 367, 190, rings, looks=20, playing=True),
            ellipse(367 - 34, 190 - 34, 68, 68, GREEN, line=INK, line_width=4),
            ellipse(367 - 12, 190 - 12, 24, 24, WHITE)]
    kids += shadowed_text("text_tap_to_resume", 0, 262, W, 40, "Tap to resume", 30, dy=3)
    return {"w": W, "h": H, "children": kids}


def write(name, symbols):
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, name), "w", encoding="utf-8") as f:
        json.dump({"symbols": symbols}, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("shell_screens.json", {
        "screen_preload": screen_preload(),
        "screen_intro": screen_intro(),
        "screen_setup": screen_setup(),
        "screen_start_screen": screen_start_screen(),
        "screen_login_screen": screen_login_screen(),
        "screen_lobby": screen_lobby(),
    })
    write("shell_popups.json", {
        "errorpopup_lib": errorpopup_lib(),
        "gui_tap_to_resume": gui_tap_to_resume(),
    })


if __name__ == "__main__":
    main()
