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
import math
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

# Where each letter sits inside the logo-sized letter pictures of the intro
# (assets/images/manifest.json, "letter_centre").
LETTER_CENTRES = [(40.4, 46.3), (87.4, 41.3), (137.0, 45.3), (191.2, 42.3), (244.6, 46.3), (291.0, 43.3),
                  (323.5, 47.3), (357.9, 42.3)]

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


def bitmap(image, x, y, name=None, **kw):
    d = {"type": "bitmap", "image": image, "x": x, "y": y}
    if name:
        d["name"] = name
    d.update(kw)
    return d


def centred_bitmap(image, w, h, cx, cy, name=None, **kw):
    """A picture in a clip whose origin is the picture's centre, so it scales
    and turns about its middle."""
    return clip(name, cx, cy, [bitmap(image, -w / 2, -h / 2)], **kw)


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


def header_band(x, y, w, h, header=HEADER):
    """The orange band across the top of a panel of w by h, with the panel's
    outline over it; laid over a panel's own band, it hides that title."""
    return [
        rrect(x, y, w, 52, header, radius=16),
        rect(x + 2, y + 30, w - 4, 22, header),
        rect(x + 2, y + 50, w - 4, 3, INK, fill_alpha=0.85),
        rrect(x, y, w, h, PANEL, radius=16, line=INK, line_width=3, fill_alpha=0),
    ]


def panel(x, y, w, h, title_name=None, title="", header=HEADER, title_size=20, frames=None):
    """A cream panel with an orange header band and an ink outline."""
    kids = [
        rrect(x + 4, y + 7, w, h, NIGHT, radius=16, fill_alpha=0.35),
        rrect(x, y, w, h, PANEL, radius=16, line=INK, line_width=3),
    ] + header_band(x, y, w, h, header)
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

def logo(scale=1.0):
    """The wordmark, 400 x 120 at scale 1."""
    return bitmap("ui/logo", 0, 0, scale=scale), 400 * scale





def spinner(x, y, scale=1.0):
    """The loading spinner, turning by itself."""
    return clip("loading_spinner", x, y, [bitmap("ui/spinner_%d" % k, -16, -16, frames=[k, k]) for k in range(1, 9)],
                looks=8, playing=True, scale=scale)


# ------------------------------------------------------------ screens

def screen_preload():
    return {"w": W, "h": H, "children": [rect(0, 0, W, H, NAVY, fill_bottom=NIGHT)]}


def ease_in_keys(first, last, start, end, steps=4, key="y"):
    """Tween keys that accelerate from start to end (a falling object)."""
    keys = []
    for i in range(steps + 1):
        t = i / steps
        keys.append({"frame": round(first + (last - first) * t), key: start + (end - start) * t * t})
    return keys


def screen_intro():
    """The intro: look n is tick n + 1. Segment one (ticks 2-54): a bomb
    falls onto the grid and its fuse burns down. Segment two (ticks 55-175):
    the blast, the title letter by letter, four characters pop up, a fade."""
    looks = 174
    L = lambda tick: tick - 1  # the look that shows a tick
    anim = [bitmap("intro/background", 0, 0)]

    # Segment one.
    bomb_keys = ease_in_keys(L(2), L(14), -120, 250)
    bomb_keys += [{"frame": L(17), "y": 250, "scale_x": 1.15, "scale_y": 0.85},
                  {"frame": L(20), "y": 250, "scale_x": 1.0, "scale_y": 1.0}]
    for i, tick in enumerate(range(40, 55, 2)):
        shake = (1 + i * 2 / 7) * (1 if i % 2 == 0 else -1)
        bomb_keys.append({"frame": L(tick), "x": 367 + shake, "y": 250, "scale": 1 + 0.012 * i})
    bomb_keys.append({"frame": L(54), "x": 367, "y": 250, "scale": 1.1})
    anim.append(centred_bitmap("intro/bomb", 200, 200, 367, -120, frames=[L(2), L(54)], tween=bomb_keys))
    fuse = [(432, 187.5), (422, 177.5), (402, 185), (389.5, 205)]
    spark_keys = [{"frame": L(20) + round(i * (L(54) - L(20)) / 3), "x": x, "y": y} for i, (x, y) in enumerate(fuse)]
    anim.append(clip("intro_fuse_spark", fuse[0][0], fuse[0][1],
                     [bitmap("intro/fuse_spark_%d" % k, -24, -24, frames=[k, k]) for k in range(1, 5)],
                     looks=4, playing=True, frames=[L(20), L(54)], tween=spark_keys))
    crew = shadowed_text(None, 0, 372, W, 30, "THE BOOMGRID CREW PRESENTS", 20, color=YELLOW, dy=3)
    anim.append(clip(None, 0, 0, crew, frames=[L(22), L(54)], alpha=0,
                     tween=[{"frame": L(22), "alpha": 0}, {"frame": L(30), "alpha": 1}, {"frame": L(46), "alpha": 1},
                            {"frame": L(52), "alpha": 0}]))

    # Segment two: the blast.
    anim.append(centred_bitmap("intro/blast_ring", 400, 400, 367, 250, frames=[L(55), L(68)], scale=0.1,
                               tween=[{"frame": L(55), "scale": 0.1, "alpha": 1},
                                      {"frame": L(68), "scale": 2.2, "alpha": 0}]))
    for i in range(8):
        angle = math.tau * i / 8 + 0.3
        reach = 80 + 80 * ((i * 5) % 8) / 7
        anim.append(centred_bitmap("intro/smoke_%d" % (i % 3 + 1), 64, 64, 367, 250, frames=[L(55), L(75)],
                                   tween=[{"frame": L(55), "x": 367, "y": 250, "scale": 0.6, "alpha": 0.9},
                                          {"frame": L(75), "x": 367 + reach * math.cos(angle),
                                           "y": 250 + reach * math.sin(angle), "scale": 1.4, "alpha": 0}]))
    for i in range(14):
        angle = math.tau * i / 14
        reach = 150 + 150 * ((i * 3) % 14) / 13
        anim.append(centred_bitmap("intro/spark_%d" % (i % 3 + 1), 24, 24, 367, 250, frames=[L(56), L(72)],
                                   tween=[{"frame": L(56), "x": 367, "y": 250, "rotation": 0, "alpha": 1},
                                          {"frame": L(72), "x": 367 + reach * math.cos(angle),
                                           "y": 250 + reach * math.sin(angle), "rotation": 540, "alpha": 0}]))
    anim.append(bitmap("intro/flash", 0, 0, frames=[L(55), L(70)], alpha=0,
                       tween=[{"frame": L(55), "alpha": 0}, {"frame": L(58), "alpha": 1}, {"frame": L(70), "alpha": 0}]))

    # The title, letter by letter, from the centre into its place.
    logo_left, logo_top = 367 - 200, 170 - 60
    for i, (cx, cy) in enumerate(LETTER_CENTRES, start=1):
        start = L(62 + 4 * (i - 1))
        px, py = logo_left + cx, logo_top + cy
        letter = clip(None, 367, 225, [bitmap("intro/letter_%d" % i, -cx, -cy)], frames=[start, looks], scale=0,
                      tween=[{"frame": start, "x": 367, "y": 225, "scale": 0},
                             {"frame": start + 5, "x": px, "y": py, "scale": 1.25},
                             {"frame": start + 8, "x": px, "y": py, "scale": 1.0}])
        anim.append(letter)
    anim.append(bitmap("intro/shine", logo_left - 120, logo_top - 10, frames=[L(100), L(112)], alpha=0.8,
                       tween=[{"frame": L(100), "x": logo_left - 120}, {"frame": L(112), "x": logo_left + 400}]))

    # Four characters pop up from below, one after the other.
    for i, (kind, cx) in enumerate([(1, 128), (3, 282), (6, 453), (9, 607)]):
        start = L(104) + 6 * i
        anim.append(bitmap("characters/kind%d_preview" % kind, cx - 60, 470, frames=[start, looks],
                           tween=[{"frame": start, "y": 470}, {"frame": start + 5, "y": 292},
                                  {"frame": start + 8, "y": 306}]))
    anim.append(rect(0, 0, W, H, NIGHT, frames=[L(160), looks], alpha=0,
                     tween=[{"frame": L(160), "alpha": 0}, {"frame": L(175), "alpha": 1}]))

    skip = button("button_skip_intro", 612, 12, 108, 40, "txt_skip_intro", "Skip  \u00bb", NAVY, NIGHT, size=17)
    return {"w": W, "h": H, "children": [clip("intro_animation", 0, 0, anim, looks=looks), skip]}


def screen_setup():
    lk, width = logo()
    kids = [bitmap("ui/start_bg", 0, 0), clip("logo", (W - width) / 2, 40, [lk]),
            clip("gui_setup_loader", 0, 0, [ellipse(367 - 30, 232 - 30, 60, 60, NIGHT, fill_alpha=0.35),
                                            spinner(367, 232, 1.4)]),
            service_unreachable_line(270, INK)]
    return {"w": W, "h": H, "children": kids}


def service_unreachable_line(y, color):
    """Shown while a start-up request is being tried again."""
    return text("gui_service_unreachable", 92, y, 550, 44, "", size=17, color=color, align="center",
                multiline=True, wrap=True, visible=False)


def mute_button():
    kids = [bitmap("ui/button_round_blue", 0, 0),
            bitmap("ui/icon_sound_on", 8, 7, frames=[1, 1]),
            bitmap("ui/icon_sound_off", 8, 7, frames=[2, 2])]
    return clip("gui_mute_button", 675, 12, kids, looks=2)


def language_indicator():
    kids = [ellipse(0, 2, 48, 48, NIGHT, fill_alpha=0.4), ellipse(0, 0, 48, 48, WHITE, line=INK, line_width=3)]
    for look, code in enumerate(["gb", "de", "tr"], start=1):
        kids.append(bitmap("ui/lang_" + code, 4, 4, frames=[look, look]))
    return clip("gui_lan_selection_indicator", 617, 12, kids, looks=3)


def language_dialog():
    kids = [dim(0.55)]
    px, py, pw, ph = 172, 74, 390, 300
    kids += panel(px, py, pw, ph, "txt_language", "Language  \u00b7  Sprache  \u00b7  Dil", title_size=20)
    for i, (lang, code, native) in enumerate([("English", "gb", "English"), ("German", "de", "Deutsch"),
                                              ("Turkish", "tr", "T\u00fcrk\u00e7e")]):
        bname = "button_lan_" + lang.lower()
        extra = [bitmap("ui/lang_" + code, 14, 7)]
        kids.append(button(bname, px + 45, py + 76 + i * 70, 300, 54, "txt_lan_" + lang.lower(), native,
                           BLUE, BLUE_DARK, size=21, extra=extra))
    return clip("gui_lan_selection", 0, 0, kids, visible=False)


def credits_panel():
    kids = [dim(0.55)] + panel(147, 30, 440, 390, "gui_txt_credits", "Credits")
    kids[-2]["name"] = "gui_txt_credits_shadow"  # the title's shadow shows the same language text
    # The roll climbs through a window below the header, clipped to it; it
    # starts 470 px down, below the window, and starts there again.
    # One look per language: 1 English, 2 German, 3 Turkish.
    rolls = [bitmap("ui/credits_roll_%s" % lang, 0, 0, frames=[k, k]) for k, lang in enumerate(("en", "de", "tr"), 1)]
    roll = clip("gui_credits_scroller", 0, 470, rolls, looks=3)
    kids.append(bitmap("ui/credits_backdrop", 157, 84))
    kids.append({"type": "scroll", "name": "gui_credits_window", "x": 157, "y": 84, "w": 420, "h": 330,
                 "drag_scrolling": False, "children": [roll]})
    kids.append(round_button("gui_credits_exit_button", 545, 38, 34, RED, RED_DARK, [bitmap("ui/icon_close", 1, 1)]))
    return clip("gui_credits", 0, 0, kids, visible=False)


def version_lock():
    kids = [dim(0.7)] + panel(142, 90, 450, 270, "text_gui_yay", "A new version is out!")
    kids[-2]["name"] = "text_gui_yay_shadow"  # the title's shadow shows the same language text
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
    icon = clip("platform_icon", 8, 5, [bitmap("ui/icon_rate_stars", 0, 0, frames=[1, 1]),
                                        bitmap("ui/icon_platform_ios", 0, 0, frames=[2, 2])], looks=2)
    rate = button("gui_button_rate", 14, 12, 150, 42, "text_rate", "Rate it", ORANGE, ORANGE_DARK, size=16, extra=[icon])
    rate["visible"] = False
    rate["children"][-1]["x"] = 38
    rate["children"][-1]["w"] = 108
    bubble = clip("gui_rate_notification", 14, 62, [
        rrect(0, 0, 230, 64, WHITE, radius=12, line=INK, line_width=2),
        text("text_rate_notification", 10, 8, 210, 50, "", size=13, multiline=True, wrap=True),
    ], visible=False, touch_enabled=False, touch_children=False)
    return [rate, bubble]


def loader_overlay(name, visible=False):
    kids = [dim(0.45), ellipse(367 - 34, 225 - 34, 68, 68, NIGHT, fill_alpha=0.5), spinner(367, 225, 1.6)]
    return clip(name, 0, 0, kids, visible=visible)


def screen_start_screen():
    lk, width = logo()
    kids = [bitmap("ui/start_bg", 0, 0), clip("logo", (W - width) / 2, 10, [lk])]
    kids.append(text("text_server_status", 142, 140, 450, 22, "", size=15, color=INK, align="center"))
    kids.append(button("button_start_game", 222, 170, 290, 70, "txt_start_game", "", GREEN, GREEN_DARK, size=26))
    bw, gap = 176, 18
    left = (W - (3 * bw + 2 * gap)) / 2
    kids.append(button("button_more_games", left, 258, bw, 46, "txt_more_games", "", BLUE, BLUE_DARK, size=17))
    kids.append(button("button_credits", left + bw + gap, 258, bw, 46, "txt_credits", "", BLUE, BLUE_DARK, size=17))
    kids.append(button("button_exit_game", left + 2 * (bw + gap), 258, bw, 46, "txt_exit", "", RED, RED_DARK, size=17))
    kids.append(mute_button())
    kids.append(language_indicator())
    kids += rate_controls()
    kids.append(credits_panel())
    kids.append(version_lock())
    kids.append(loader_overlay("gui_client_config_loader"))
    kids.append(service_unreachable_line(270, WHITE))  # over the loader's dimming
    kids.append(language_dialog())
    return {"w": W, "h": H, "children": kids}


# ------------------------------------------------------------ login screen

def screen_login_screen():
    """The background and the logo; the login menu and its loading indicator
    are symbols of their own (make_login_layouts.py, login_panels.json)."""
    lk, width = logo(0.5)
    kids = [bitmap("ui/login_bg", 0, 0), clip("logo", (W - width) / 2, 14, [lk])]
    kids.append({"type": "instance", "symbol": "gui_login_menu_lib", "name": "gui_login_menu", "x": 97, "y": 88})
    kids.append({"type": "instance", "symbol": "gui_login_loading_lib", "name": "gui_login_loading", "x": 0, "y": 0,
                 "visible": False})
    return {"w": W, "h": H, "children": kids}


# ------------------------------------------------------------ lobby scene and popups

def ether_panel():
    kids = [dim(0.6)] + panel(142, 110, 450, 230, None, header=RED)
    kids.append(bitmap("ui/icon_warning", 351, 120))
    kids.append(text("ether_text", 168, 178, 398, 140, "", size=17, align="center", multiline=True, wrap=True))
    return clip("ether_lord_pop", 0, 0, kids, visible=False)


def screen_lobby():
    return {"w": W, "h": H, "children": [bitmap("ui/lobby_bg", 0, 0), ether_panel()]}


def errorpopup_lib():
    kids = [dim(0.45)] + panel(167, 100, 400, 244, None)
    kids.append(ellipse(346, 105, 42, 42, YELLOW, line=INK, line_width=3))
    kids.append(bitmap("ui/icon_warning", 351, 110))
    kids.append(text("errortext", 187, 170, 360, 96, "", size=17, align="center", multiline=True, wrap=True))
    kids.append(button("okbutton", 292, 278, 150, 48, "txt_done", "OK", GREEN, GREEN_DARK, size=19))
    return {"w": W, "h": H, "children": kids}


def gui_tap_to_resume():
    rings = []
    for look in range(1, 21):
        grow = 1 + 0.45 * (look - 1) / 19
        fade = 0.9 - 0.85 * (look - 1) / 19
        rings.append(ellipse(-44 * grow, -44 * grow, 88 * grow, 88 * grow, WHITE, fill_alpha=0, line=YELLOW,
                             line_width=4, alpha=fade, frames=[look, look]))
    kids = [rect(0, 0, W, H, NIGHT, fill_alpha=0.88),
            clip(None, 367, 190, rings, looks=20, playing=True),
            ellipse(367 - 40, 190 - 40, 80, 80, GREEN, line=INK, line_width=4),
            clip(None, 367, 190, [bitmap("ui/icon_tap", -16, -16)], scale=1.7)]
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
