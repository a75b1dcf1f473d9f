#!/usr/bin/env python3
"""Writes the layouts of the meta screens (meta_panels.json): the lobby's
high-score button and panel, the inside of the character details' power-up
panel (inventory and store) and badge panel, and the badge popup of the
match screen.

It draws with the shell's primitives and palette. Widths are chosen for the
longest language text of each label in assets/lang. Run it after changing
it; its output is committed:
    python3 assets/layouts/make_meta_layouts.py
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shell_layouts import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, INK, NAVY, NIGHT, ORANGE,  # noqa: E402
                                ORANGE_DARK, PANEL, RED, RED_DARK, WHITE, YELLOW, bitmap, button, clip, dim, panel,
                                rect, round_button, rrect, shadowed_text, text)

W, H = 735, 450
CLOSE = [bitmap("ui/icon_close", 1, 1)]


def titled(w, h, title_name, title):
    """The shell's panel with its title; the title's shadow is named
    (title_name + "_shadow") so that it shows the same language text."""
    shadow, face = shadowed_text(title_name, 16, 12, w - 32, 30, title, 20, dy=2)
    shadow["name"] = title_name + "_shadow"
    return panel(0, 0, w, h) + [shadow, face]


# ------------------------------------------------------------ high scores

HS_X, HS_Y, HS_W, HS_H = 10, 62, 715, 384
LIST_W, LIST_H = 320, 276


def score_list(heading_name, heading, list_name, x):
    """One list: its heading, and the list text in a pane that drags, since
    30 lines are longer than the panel."""
    y = 60
    pane = {"type": "scroll", "name": list_name + "_pane", "x": x, "y": y + 34, "w": LIST_W, "h": LIST_H,
            "children": [text(list_name, 8, 4, LIST_W - 16, 30 * 18 + 12, "", size=14, color=INK,
                              multiline=True)]}
    return [text(heading_name, x, y, LIST_W, 28, heading, size=18, color=NAVY, align="center"),
            rrect(x, y + 34, LIST_W, LIST_H, WHITE, radius=10, fill_alpha=0.7, line=INK, line_width=2),
            pane]


def highscore_panel():
    kids = titled(HS_W, HS_H, "txt_highscore_title", "Highscore List")
    kids.insert(-2, bitmap("ui/panel_pattern_highscores", 3, 53))
    kids += score_list("txt_today", "Today", "show_daily", 26)
    kids += score_list("txt_all_time", "All Time", "show_all_time", HS_W - 26 - LIST_W)
    kids.append(round_button("button_close", HS_W - 52, 9, 34, RED, RED_DARK, CLOSE))
    return {"w": HS_W, "h": HS_H, "children": kids}


def highscore_button():
    icon = [bitmap("ui/icon_trophy", 10, 6)]
    return {"w": 185, "h": 44, "children": [
        button("highscore_list_button", 0, 0, 185, 40, None, "", ORANGE, ORANGE_DARK, extra=icon),
        text("txt_highscore_list", 46, 10, 134, 22, "Highscore List", size=15, color=WHITE, align="center")]}


# ------------------------------------------------------------ power-ups

POWERUPS = ["shield", "bomb_up", "speed_up", "fire_up", "trap", "invisibility"]  # icon numbers 1..6


def powerup_icon(name, x, y, scale=0.75, picture="large"):
    """One look per icon number, each the kind's picture: its large icon, or
    the store's card of the kind on sale."""
    looks = [bitmap("match/powerup_%s_%s" % (kind, picture), 0, 0, frames=[i + 1, i + 1], scale=scale)
             for i, kind in enumerate(POWERUPS)]
    return clip(name, x, y, looks, looks=len(POWERUPS))


def hidden_field(name):
    return text(name, 0, 0, 1, 1, "", size=1, visible=False)


def inventory_row(k):
    x = 0 if k % 2 == 1 else 276
    y = ((k - 1) // 2) * 76
    return clip("gui_my_powerup_%d" % k, x, y, [
        rrect(0, 0, 266, 70, WHITE, radius=10, fill_alpha=0.75, line=INK, line_width=2),
        powerup_icon("gui_powerup_icon_holder", 8, 11),
        text("powerup_name", 62, 8, 196, 22, "", size=15),
        text("powerup_duration", 62, 32, 100, 22, "", size=13, color=NAVY),
        button("gui_powerup_store_item_buy_more", 160, 30, 98, 32, "txt_buy_more", "Buy More", GREEN, GREEN_DARK,
               size=13),
        hidden_field("powerup_type")], visible=False)


def store_item(k):
    x = 0 if k % 2 == 1 else 276
    y = ((k - 1) // 2) * 104
    return clip("gui_powerup_store_item%d" % k, x, y, [
        rrect(0, 0, 266, 98, WHITE, radius=10, fill_alpha=0.75, line=INK, line_width=2),
        powerup_icon("gui_powerup_store_icon_holder", 6, 6, scale=1.0, picture="card"),
        text("powerup_name", 62, 8, 196, 22, "", size=15),
        text("powerup_description", 62, 30, 196, 20, "", size=13, color=NAVY),
        bitmap("ui/icon_coin", 10, 62, scale=0.75),
        text("powerup_price", 38, 64, 80, 22, "", size=16, color=ORANGE_DARK),
        button("gui_powerup_store_item_buy", 150, 56, 108, 34, "txt_buy", "Buy", GREEN, GREEN_DARK, size=15),
        hidden_field("powerup_data_shop_id"), hidden_field("powerup_data_price")], visible=False)


def powerups_content():
    """The inside of gui_my_powerups: look 1 the inventory, look 2 the store."""
    kids = [bitmap("ui/panel_pattern_store", -20, -35)]
    kids += [dict(inventory_row(k), frames=[1, 1]) for k in range(1, 7)]
    kids += [dict(store_item(k), frames=[2, 2]) for k in range(1, 5)]
    arrows = [("gui_powerup_store_page_prev", 150, "icon_arrow_left"), ("gui_powerup_store_page_next", 330, "icon_arrow_right")]
    for name, x, icon in arrows:
        kids.append({"type": "button", "name": name, "x": x, "y": 206, "looks": 3, "frames": [2, 2], "visible": False,
                     "children": [bitmap("ui/button_round_blue", 0, 0, frames=[1, 2]),
                                  bitmap("ui/button_round_blue_pressed", 0, 0, frames=[3, 3]),
                                  bitmap("ui/" + icon, 8, 7)]})
    # The whole store from the inventory: a new player has no row to buy more of.
    store = button("gui_powerup_store_open_button", 330, -36, 200, 34, "txt_open_store", "Power-up Store", ORANGE,
                   ORANGE_DARK, size=14, extra=[bitmap("ui/icon_cart", 6, 3, scale=0.85)])
    store["frames"] = [1, 1]
    kids.append(store)
    kids.append(bitmap("ui/icon_coin", 436, -34, frames=[2, 2]))
    kids.append(text("gui_my_coin_text", 470, -31, 70, 24, "0", size=17, color=ORANGE_DARK, frames=[2, 2]))
    kids.append(dict(round_button("gui_powerup_store_exit_button", 542, -34, 34, RED, RED_DARK, CLOSE), frames=[2, 2]))
    return {"frames": 2, "w": 560, "h": 240, "children": kids}


# ------------------------------------------------------------ badges

def badge_view(k):
    col, row = (k - 1) % 6, (k - 1) // 6
    return clip("gui_badge_view%d" % k, col * 88, row * 114, [
        rrect(0, 0, 82, 108, WHITE, radius=10, fill_alpha=0.6, line=INK, line_width=2),
        {"type": "image_holder", "name": "gui_badge_holder", "x": 11, "y": 6, "w": 60, "h": 60},
        # 80 wide at 10: the longest single word of a badge name (German) fits on its line
        text("txt_badge_name", 1, 68, 80, 38, "", size=10, align="center", multiline=True, wrap=True)])


def badge_list():
    """The inside of gui_my_badges: twelve views, and the one hidden loader
    the list's images come through one at a time."""
    kids = [bitmap("ui/panel_pattern_badges", -20, -35)] + [badge_view(k) for k in range(1, 13)]
    kids.append({"type": "image_holder", "name": "badge_loader", "x": 0, "y": 0, "w": 1, "h": 1, "visible": False})
    return {"w": 524, "h": 228, "children": kids}


def badge_popup():
    """Shown over the arena for five seconds per earned badge."""
    return {"w": 300, "h": 86, "children": [
        rrect(4, 6, 300, 86, NIGHT, radius=14, fill_alpha=0.35),
        rrect(0, 0, 300, 86, PANEL, radius=14, line=INK, line_width=3),
        rrect(8, 8, 70, 70, YELLOW, radius=12, fill_alpha=0.5),
        {"type": "image_holder", "name": "gui_badge_holder", "x": 11, "y": 11, "w": 64, "h": 64},
        bitmap("ui/icon_medal", 262, 8, scale=0.75),
        text("txt_badge_new", 88, 10, 170, 22, "", size=13, color=NAVY),
        text("txt_badge_name", 88, 32, 200, 46, "", size=17, multiline=True, wrap=True)]}


# ------------------------------------------------------------ game menu, help, lobby buttons

MENU_X, MENU_Y, MENU_W, MENU_H = 187, 70, 360, 320


def game_menu():
    """gui_main_menu: look 1 the menu, look 2 the options view."""
    kids = [dim(0.5)] + panel(MENU_X, MENU_Y, MENU_W, MENU_H)
    kids.append(bitmap("ui/panel_pattern_menu", MENU_X + 3, MENU_Y + 53))
    kids.append(text("txt_menu", MENU_X + 16, MENU_Y + 12, MENU_W - 32, 30, "Menu", size=20, color=WHITE,
                     align="center", frames=[1, 1]))
    entries = [("gui_button_return_to_game", "txt_return_to_game", "Return to Game", GREEN, GREEN_DARK),
               ("gui_button_options", "txt_options", "Options", BLUE, BLUE_DARK),
               ("gui_button_exit_room", "txt_exit_room", "Exit Room", RED, RED_DARK)]
    for i, (name, label_name, label, colour, dark) in enumerate(entries):
        b = button(name, MENU_X + 50, MENU_Y + 76 + i * 76, MENU_W - 100, 52, label_name, label, colour, dark, size=19)
        b["frames"] = [1, 1]
        kids.append(b)
    kids.append(text("txt_options", MENU_X + 16, MENU_Y + 12, MENU_W - 32, 30, "Options", size=20, color=WHITE,
                     align="center", frames=[2, 2]))
    rows = [("txt_anti_aliasing", "Anti-aliasing", "anti_aliasing_combo"), ("txt_sound", "Sound", "sound_combo"),
            ("txt_music", "Music", "music_combo")]
    for i, (label_name, label, combo) in enumerate(rows):
        y = MENU_Y + 78 + i * 56
        kids.append(text(label_name, MENU_X + 28, y + 6, 170, 26, label, size=17, frames=[2, 2]))
        kids.append({"type": "combo", "name": combo, "x": MENU_X + 210, "y": y, "w": 120, "h": 34, "size": 15,
                     "bold": True, "color": INK, "row_height": 35, "items": [["On", "1"], ["Off", "0"]],
                     "frames": [2, 2]})
    done = button("gui_button_options_done", MENU_X + 90, MENU_Y + MENU_H - 74, MENU_W - 180, 50, "txt_done", "Done",
                  GREEN, GREEN_DARK, size=19)
    done["frames"] = [2, 2]
    kids.append(done)
    return {"frames": 2, "w": W, "h": H, "children": kids}


def help_panel():
    """help_controls: look 1 for keys, look 2 for touch."""
    x, y, w, h = 92, 40, 550, 380
    kids = [dim(0.45)] + panel(x, y, w, h)
    kids.append(bitmap("ui/panel_pattern_help", x + 3, y + 53))
    kids.append(text("txt_instructions", x + 16, y + 12, w - 32, 30, "Instructions", size=20, color=WHITE,
                     align="center"))
    kids.append(text("txt_instructions_content", x + 20, y + 60, w - 40, 84, "", size=13, multiline=True,
                     wrap=True, align="center"))
    # Both pictures are 440 wide, centred; each label is centred under its
    # column of the pictures (assets/images/manifest.json, "label_centres" of
    # ui/help_keys and ui/help_touch), as wide as the columns leave room for.
    pic_x, pic_y = x + (w - 440) / 2, y + 150
    kids.append(bitmap("ui/help_keys", pic_x, pic_y, frames=[1, 1]))
    kids.append(bitmap("ui/help_touch", pic_x, pic_y, frames=[2, 2]))
    for name, label, centre, width in (("txt_movement", "Movement", 113, 170), ("txt_drop_bomb", "Drop Bomb", 296, 120),
                                       ("txt_chat", "Chat", 403, 90)):
        kids.append(text(name, pic_x + centre - width / 2, pic_y + 96, width, 22, label, size=15, color=NAVY,
                         align="center"))
    kids.append(button("donebutton", x + w / 2 - 80, y + h - 62, 160, 46, "txt_done", "Done", GREEN, GREEN_DARK,
                       size=18))
    return {"frames": 2, "w": W, "h": H, "children": kids}


def settings_button():
    return {"w": 48, "h": 52, "children": [
        round_button("gui_settings_button", 0, 0, 48, BLUE, BLUE_DARK, [bitmap("ui/icon_settings", 8, 8)])]}


def more_games_button():
    return {"w": 96, "h": 44, "children": [
        button("gui_more_games_button_room_selection", 0, 0, 96, 40, "txt_more_games", "More Games", BLUE,
               BLUE_DARK, size=13)]}


def write(name, symbols):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as out:
        json.dump({"_generated_by": "assets/layouts/make_meta_layouts.py", "symbols": symbols}, out, indent=1)
        out.write("\n")


def main():
    write("meta_panels.json", {
        "gui_highscore_lib": highscore_panel(),
        "highscore_list_button_lib": highscore_button(),
        "gui_my_powerups_content_lib": powerups_content(),
        "gui_badge_list_lib": badge_list(),
        "gui_badge_popup_lib": badge_popup(),
        "gui_main_menu_lib": game_menu(),
        "help_controls_lib": help_panel(),
        "gui_settings_button_lib": settings_button(),
        "gui_more_games_button_lib": more_games_button(),
    })


if __name__ == "__main__":
    main()
