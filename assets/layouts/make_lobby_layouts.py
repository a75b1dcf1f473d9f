#!/usr/bin/env python3
"""Writes the layouts of the lobby's room list: the lobby widgets above the
list, the room box with its items, the refresh control, the error box, the
create-room form and button, and the quick-match shield.

It draws with the shell's primitives and palette so the lobby matches the
other screens. Run it after changing it; its output (lobby_room_list.json)
is committed:
    python3 assets/layouts/make_lobby_layouts.py
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shell_layouts import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, HEADER, INK, NAVY, NIGHT, ORANGE,  # noqa: E402
                                ORANGE_DARK, PANEL, RED, RED_DARK, WHITE, YELLOW, bitmap, button,
                                clip, ellipse, input_field, panel, rect, round_button, rrect, shadowed_text, spinner,
                                text)

W, H = 735, 450
ROW_1, ROW_2 = "#fff0cc", "#ffe3a8"

def arrow_button(name, x, y, icon):
    return {"type": "button", "name": name, "x": x, "y": y, "looks": 3, "children": [
        bitmap("ui/button_round_blue", 0, 0, frames=[1, 2]),
        bitmap("ui/button_round_blue_pressed", 0, 0, frames=[3, 3]),
        bitmap("ui/" + icon, 8, 7)]}


# This game's room box (lobbex_define_room_box): the items are laid out for it.
BOX_X, BOX_Y, BOX_W, BOX_H = 10, 120, 715, 270
ITEM_W, ITEM_H = 690, 44


# ------------------------------------------------------------ lobby widgets

def filter_part(name, x, w, label_name, label, icon):
    kids = [rect(0, 0, w, 36, WHITE, fill_alpha=0)]
    if icon:
        kids.append(bitmap("ui/icon_players", 6, 5, scale=0.8))
        kids.append(text(label_name, 30, 7, w - 34, 24, label, size=17, color=WHITE, align="left"))
    else:
        kids.append(text(label_name, 2, 7, w - 4, 24, label, size=17, color=WHITE, align="center"))
    return clip(name, x, 0, kids)


def list_filter():
    """Four parts; look k marks part k (all, 2, 3, 4 players)."""
    widths = [78, 60, 60, 60]
    xs = [0, 78, 138, 198]
    total = sum(widths)
    kids = [rrect(0, 4, total, 36, BLUE_DARK, radius=10, line=INK, line_width=3),
            rrect(0, 0, total, 36, BLUE, radius=10, line=INK, line_width=3)]
    for look, (x, w) in enumerate(zip(xs, widths), start=1):
        kids.append(rrect(x + 3, 3, w - 6, 30, ORANGE, radius=8, frames=[look, look]))
    for x in xs[1:]:
        kids.append(rect(x - 1, 6, 2, 24, INK, fill_alpha=0.5))
    kids.append(filter_part("filter_all", xs[0], widths[0], "txt_filter_all", "All", False))
    kids.append(filter_part("filter_2p", xs[1], widths[1], "txt_filter_2p", "2", True))
    kids.append(filter_part("filter_3p", xs[2], widths[2], "txt_filter_3p", "3", True))
    kids.append(filter_part("filter_4p", xs[3], widths[3], "txt_filter_4p", "4", True))
    return clip("list_filter_selection", W - 10 - total, 72, kids, looks=4)


def player_line():
    return [rrect(10, 12, 560, 44, NIGHT, radius=12, fill_alpha=0.35),
            bitmap("ui/icon_star", 18, 18, scale=1.0),
            text("txt_lobby_player_info", 56, 22, 390, 26, "", size=17, color=WHITE),
            bitmap("ui/icon_coin", 452, 18),
            text("txt_lobby_coin", 490, 22, 76, 26, "0", size=17, color=YELLOW)]


def lobby_room_list_panel():
    kids = player_line()
    exit_icon = [bitmap("ui/icon_exit", 8, 7)]
    kids.append(round_button("gui_exit_button", W - 62, 10, 48, RED, RED_DARK, exit_icon))
    kids.append(clip("gui_room_list_header", 0, 0,
                     shadowed_text("txt_rooms", 16, 76, 300, 32, "Rooms", 24, align="left") + [list_filter()]))
    # The room box goes below the empty-list text, the kit's other objects above it.
    kids.append(clip("lx_room_box_layer", 0, 0, []))
    kids.append(text("txt_no_active_room", BOX_X + 40, BOX_Y + 110, BOX_W - 80, 40, "", size=20, color=NAVY,
                     align="center", visible=False))
    # The kit's objects (room box, error box, form...) go into this layer, so
    # they stay below the popups of the lobby scene.
    kids.append(clip("lx_kit_layer", 0, 0, []))
    return {"w": W, "h": H, "children": kids}


# ------------------------------------------------------------ room box and items

def room_box():
    background = [rrect(4, 6, BOX_W, BOX_H, NIGHT, radius=16, fill_alpha=0.35),
                  rrect(0, 0, BOX_W, BOX_H, PANEL, radius=16, line=INK, line_width=3)]
    loading = clip("loading_room_data", BOX_W / 2, BOX_H / 2, [
        ellipse(-30, -30, 60, 60, NIGHT, fill_alpha=0.35), spinner(0, 0, 1.4)])
    pane = {"type": "scroll", "name": "lx_room_item_scroll_pane", "x": 0, "y": 0, "w": BOX_W, "h": BOX_H,
            "drag_scrolling": False, "children": []}
    return {"w": BOX_W, "h": BOX_H, "children": [
        clip("room_box", 0, 0, background), pane, clip("lx_room_item_holder", 0, 0, []), loading]}


def room_item():
    pings = [bitmap("ui/ping_%d" % k, 0, 0, frames=[k, k]) for k in range(1, 33)]
    thumbs = [bitmap("maps/map_%d" % k, 0, 0, scale=0.5625, frames=[k, k]) for k in range(1, 5)]
    kids = [
        rrect(0, 0, ITEM_W, ITEM_H, ROW_1, radius=10, line=INK, line_width=2),
        rrect(4, ITEM_H - 10, ITEM_W - 8, 6, ROW_2, radius=3),
        clip("room_ping", 12, 12, pings, looks=32),
        clip("room_map_thumb", 48, 4, thumbs, looks=4, visible=False),
        text("room_name", 50, 9, 300, 28, "", size=19),
        text("map_name", 360, 11, 190, 24, "", size=15, color=NAVY),
        text("game_type", 360, 11, 190, 24, "", size=15, color=NAVY),
        text("team1count", 470, 11, 40, 24, "", size=14, color=RED),
        text("team2count", 515, 11, 40, 24, "", size=14, color=BLUE),
        bitmap("ui/icon_players", 572, 6),
        text("room_players", 606, 9, 76, 28, "", size=19, align="left"),
        clip("clicker", 0, 0, [rect(0, 0, ITEM_W, ITEM_H, WHITE, fill_alpha=0)]),
    ]
    return {"w": ITEM_W, "h": ITEM_H, "children": kids}


# ------------------------------------------------------------ refresh control, error box, shield

REFRESH_W, REFRESH_H = 180, 44


def refresh_list_timer():
    """Placed at the room box's bottom-right corner; drawn below and left of it.
    Looks 2..200 fill the bar while the button is away; the code shows the
    button on look 200 and stops on 210."""
    x0, y0 = -REFRESH_W, 8
    bar = [rrect(x0, y0 + 12, REFRESH_W, 22, NIGHT, radius=11, fill_alpha=0.45, line=INK, line_width=2),
           clip("refresh_progress", x0 + 3, y0 + 15, [rrect(0, 0, REFRESH_W - 6, 16, YELLOW, radius=8)],
                scale_x=0)]
    refresh = [bitmap("ui/icon_refresh", 12, 6, scale=0.9)]
    btn = button("button_refresh_list", x0, y0, REFRESH_W, REFRESH_H - 6, None, "", BLUE, BLUE_DARK, extra=refresh)
    btn["children"].append(text("txt_refresh_list", 46, 8, REFRESH_W - 54, 26, "Refresh", size=17, color=WHITE,
                                align="center"))
    symbol = {"w": REFRESH_W, "h": REFRESH_H, "frames": 210, "playing": True, "children": bar + [btn]}
    symbol["children"][1]["tween"] = [{"frame": 1, "scale_x": 0}, {"frame": 2, "scale_x": 0},
                                      {"frame": 200, "scale_x": 1}]
    return symbol


def error_box():
    """Look 1 is empty; looks 2..100 pop the message in, hold it and fade it out."""
    body = [rrect(-226, -60, 460, 128, NIGHT, radius=16, fill_alpha=0.4),
            rrect(-230, -66, 460, 128, PANEL, radius=16, line=RED_DARK, line_width=4),
            ellipse(-21, -88, 42, 42, YELLOW, line=INK, line_width=3),
            bitmap("ui/icon_warning", -16, -83),
            text("error_text", -210, -40, 420, 96, "", size=16, align="center", multiline=True, wrap=True)]
    holder = clip("error_box_body", 0, 0, body, frames=[2, 100])
    holder["tween"] = [{"frame": 2, "scale": 0.6, "alpha": 0}, {"frame": 6, "scale": 1.0, "alpha": 1},
                       {"frame": 88, "scale": 1.0, "alpha": 1}, {"frame": 100, "scale": 1.0, "alpha": 0}]
    return {"frames": 100, "children": [holder]}


def quick_match_shield():
    # Opaque: in quick-join mode the player sees no list, not even its empty text.
    kids = [rrect(BOX_X, BOX_Y, BOX_W, BOX_H, NAVY, radius=16, line=INK, line_width=3),
            ellipse(W / 2 - 40, BOX_Y + 70, 80, 80, NIGHT, fill_alpha=0.6),
            spinner(W / 2, BOX_Y + 110, 2.0)]
    kids += shadowed_text("txt_quick_match", BOX_X + 20, BOX_Y + 170, BOX_W - 40, 34, "Finding a room...", 22)
    return {"w": W, "h": H, "children": kids}


def create_room_button():
    plus = [ellipse(14, 8, 26, 26, WHITE, fill_alpha=0.3), rect(25, 13, 4, 16, WHITE), rect(19, 19, 16, 4, WHITE)]
    btn = button(None, 0, 8, 220, 38, None, "", GREEN, GREEN_DARK, extra=plus)
    btn["children"].append(text("label", 46, 7, 166, 26, "Create room", size=17, color=WHITE, align="center"))
    return {"type": "button", "frames": 3, "children": btn["children"]}


# ------------------------------------------------------------ create-room form

FORM_W, FORM_H = 460, 300


def create_room_form():
    """Its origin is its centre, so the kit can put it at the room box's centre."""
    x0, y0 = -FORM_W / 2, -FORM_H / 2
    kids = panel(x0, y0, FORM_W, FORM_H, "txt_create_room", "Create room")
    close = [bitmap("ui/icon_close", 2, 2)]
    kids.append(round_button("lx_create_room_close_button", x0 + FORM_W - 50, y0 + 8, 36, RED, RED_DARK, close))
    label_x, field_x = x0 + 20, x0 + 150
    kids.append(text("txt_room_name", label_x, y0 + 74, 124, 24, "Room name", size=16, align="right"))
    kids.append(input_field("d2roomname", field_x, y0 + 68, 286, restrict="^&=|", max_chars=24))
    kids.append(text("txt_player_limit", label_x, y0 + 122, 124, 24, "Players", size=16, align="right"))
    kids.append({"type": "combo", "name": "player_limit_combo", "x": field_x, "y": y0 + 116, "w": 70, "h": 34,
                 "size": 20, "bold": True, "row_height": 35, "items": [["4", "4"]]})
    kids.append({"type": "combo", "name": "game_type_combo", "x": field_x + 82, "y": y0 + 116, "w": 204, "h": 34,
                 "size": 20, "bold": True, "row_height": 35, "items": [["Normal", "1"]]})
    kids.append(text("txt_map", label_x, y0 + 178, 124, 24, "Map", size=16, align="right"))
    thumbs = [bitmap("maps/map_%d" % k, 0, 0, frames=[k, k]) for k in range(1, 5)]
    kids.append(rrect(field_x + 56, y0 + 160, 128, 72, WHITE, radius=8, line=INK, line_width=3))
    kids.append(clip("map_id", field_x + 60, y0 + 164, thumbs, looks=4))
    kids.append(arrow_button("map_prev", field_x, y0 + 172, "icon_arrow_left"))
    kids.append(arrow_button("map_next", field_x + 192, y0 + 172, "icon_arrow_right"))
    kids.append(button("create_room_ok", x0 + FORM_W / 2 - 100, y0 + FORM_H - 62, 200, 46, "txt_create", "Create",
                       GREEN, GREEN_DARK, size=20))
    return {"w": FORM_W, "h": FORM_H, "children": kids}


def write(name, symbols):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as out:
        json.dump({"_generated_by": "assets/layouts/make_lobby_layouts.py", "symbols": symbols}, out, indent=1)
        out.write("\n")


def main():
    write("lobby_room_list.json", {
        "lobby_room_list_panel": lobby_room_list_panel(),
        "lobbex_room_box": room_box(),
        "lobbex_room_item": room_item(),
        "lobbex_refresh_list_timer": refresh_list_timer(),
        "lobbex_error_box": error_box(),
        "lobbex_quick_match_shield": quick_match_shield(),
        "lobbex_create_room_button": create_room_button(),
        "lobbex_create_room_fleet": create_room_form(),
        # The kit's own default form class, for a game that names no other.
        "lobbex_create_room": create_room_form(),
    })


if __name__ == "__main__":
    main()
