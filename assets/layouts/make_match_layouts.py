#!/usr/bin/env python3
"""Writes the layouts of the match: the room wait panel with its slot rows and
chat lines, the match panel (background by theme, the arena `bg` at 0.85
scale, HUD, popups, joystick and buttons), the player figure with its four
facings per character kind, the name tag, and the block figures; the
drifting clouds `gfx_active_bg` between the background and the arena's wall
and floor.

It draws with the shell's primitives and palette. Run it after changing it;
its output (match_layouts.json) is committed:
    python3 assets/layouts/make_match_layouts.py
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shell_layouts import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, INK, NAVY, NIGHT, ORANGE,  # noqa: E402
                                PANEL, RED, RED_DARK, WHITE, YELLOW, bitmap, button, clip, ellipse, input_field,
                                panel, rect, round_button, rrect, shadowed_text, spinner, text)

W, H = 735, 450
ROW_OCCUPIED, ROW_WAITING = "#fff0cc", "#e6e0d4"
CHAT_1, CHAT_2 = "#fff0cc", "#e3f1ff"
THEMES = 4
KINDS = 10
# pinner_<n> shows the walk towards: 1 down, 2 right, 3 up, 4 left.
FACINGS = ["down", "right", "up", "left"]
WALK_CYCLE = [1, 2, 3, 2]
ARENA_X, ARENA_Y, ARENA_SCALE = 78, 23, 0.85
CLOUD_LOOKS = 4


# ------------------------------------------------------------ room wait

def rw_player_item():
    """One slot row on the row art: look 1 a seated player, look 2 waiting."""
    numbers = [bitmap("ui/rw_slot_number_%d" % k, 0, 0, frames=[k, k]) for k in range(1, 9)]
    kick = {"type": "button", "name": "rw_kick_player", "x": 390, "y": 3, "looks": 3, "children": [
        bitmap("ui/rw_kick_button_1", 0, 0, frames=[1, 2]), bitmap("ui/rw_kick_button_2", 0, 0, frames=[3, 3])]}
    kids = [bitmap("ui/rw_row_1", 0, 0, frames=[1, 1]),
            bitmap("ui/rw_row_2", 0, 0, frames=[2, 2]),
            clip("slot_number", 6, 3, numbers, looks=8),
            text("player_name", 36, 4, 250, 22, "", size=16),
            {"type": "combo", "name": "player_name_combo", "x": 292, "y": 3, "w": 92, "h": 24, "size": 13,
             "bold": True, "row_height": 26, "items": [["", "1"]]},
            kick]
    return {"w": 420, "h": 32, "frames": 2, "children": kids}


CHAT_W = 245


def rw_chat_box_text_holder():
    background = clip("text_bg_color", 0, 0, [rect(0, 0, CHAT_W, 20, CHAT_1, frames=[1, 1]),
                                              rect(0, 0, CHAT_W, 20, CHAT_2, frames=[2, 2])], looks=2)
    return {"w": CHAT_W, "h": 20, "children": [
        background, text("chat_box_text", 4, 0, CHAT_W - 8, 20, "", size=14, bold=False, multiline=True, wrap=True)]}


def start_button():
    """The start button art; its attention glow (looks 2..9 of start_animation) lies over it."""
    glow = [bitmap("ui/attention_glow_%d" % k, 0, 0, frames=[k + 1, k + 1]) for k in range(1, 9)]
    caption = text("txt_start_game", 48, 14, 136, 34, "Start game", size=19, color=WHITE, align="center")
    caption["tween"] = [{"frame": 1, "y": 14}, {"frame": 2, "y": 14}, {"frame": 3, "y": 17}]
    return {"type": "button", "name": "rw_start_button", "x": 130, "y": 382, "looks": 3, "children": [
        bitmap("ui/rw_start_button_1", 0, 0, frames=[1, 2]), bitmap("ui/rw_start_button_2", 0, 0, frames=[3, 3]),
        caption, clip("start_animation", 0, 0, glow, looks=9, touch_enabled=False)]}


def room_wait_panel():
    kids = []
    # The room.
    kids += panel(10, 66, 440, 100, None)
    kids.append(text("txt_roomname", 22, 74, 190, 20, "Room name", size=14, color=NAVY))
    kids.append(text("gd_room_name", 22, 94, 200, 26, "", size=18))
    kids.append(text("txt_player_limit", 22, 124, 110, 20, "Player limit", size=14, color=NAVY))
    kids.append(text("gd_player_limit", 136, 122, 60, 26, "", size=18))
    kids.append(text("txt_map", 246, 74, 80, 20, "Map", size=14, color=NAVY))
    thumbs = [bitmap("maps/map_%d" % k, 0, 0, frames=[k, k]) for k in range(1, THEMES + 1)]
    kids.append(rrect(314, 72, 124, 68, WHITE, radius=6, line=INK, line_width=2))
    kids.append(clip("gd_map_thumb", 316, 74, thumbs, looks=THEMES))
    # The players.
    kids += panel(10, 172, 440, 208, "txt_players", "Players", title_size=18)
    kids.append(clip("rw_player_item_holder", 10, 232, []))
    kids.append(start_button())
    # The chat.
    kids.append(rrect(464, 73, 265, 370, NIGHT, radius=16, fill_alpha=0.35))
    kids.append(rrect(460, 66, 265, 370, PANEL, radius=16, line=INK, line_width=3))
    chat_lines = {"type": "scroll", "name": "rw_chat_area", "x": 466, "y": 112, "w": CHAT_W + 8, "h": 270,
                  "drag_scrolling": False, "children": [clip("rw_chat_box_item_holder", 4, 270, [])]}
    kids.append(chat_lines)
    kids.append(clip("gui_wait_room_chat_top_mask", 0, 0,
                     panel(460, 66, 265, 46, None)[1:4] + shadowed_text("txt_chat", 476, 76, 233, 28, "Chat", 20)))
    kids.append(input_field("rw_chat_text", 468, 392, 200, restrict="^&=|", max_chars=80))
    kids.append(round_button("rw_chat_send_button", 676, 388, 42, BLUE, BLUE_DARK, [bitmap("ui/icon_send", 5, 5)]))
    # The loading overlay of the first two seconds.
    loading = [rect(0, 0, W, H, NIGHT, fill_alpha=0.55), ellipse(W / 2 - 40, H / 2 - 40, 80, 80, NIGHT, fill_alpha=0.6),
               spinner(W / 2, H / 2, 2.0)]
    # It covers the screen without taking touches: the exit stays usable at once.
    kids.append(clip("gui_room_wait_screen_loading", 0, 0, loading, touch_enabled=False))
    return {"w": W, "h": H, "children": kids}


# ------------------------------------------------------------ the match

def popup(name, text_name, label, y=150, visible=False, extra=None):
    kids = [rrect(W / 2 - 196, y + 5, 392, 80, NIGHT, radius=16, fill_alpha=0.45),
            rrect(W / 2 - 200, y, 400, 80, PANEL, radius=16, line=INK, line_width=3)]
    kids.append(text(text_name, W / 2 - 190, y + 10, 380, 60, label, size=19, align="center", multiline=True,
                     wrap=True))
    kids += extra or []
    return clip(name, 0, 0, kids, visible=visible, touch_enabled=False)


def hud_text(name, x, y, w, value, align="left", size=15, color=WHITE):
    return text(name, x, y, w, 22, value, size=size, color=color, align=align)


def chat_lines():
    kids = []
    for n in range(1, 4):
        y = 46 - (n - 1) * 22
        kids.append(rrect(0, y, 300, 20, NIGHT, radius=6, fill_alpha=0.5, name="chat_bg_%d" % n, visible=False))
        kids.append(text("chat_show_%d" % n, 4, y, 480, 20, "", size=14, color=WHITE))
    return clip("chat_box_holder", 84, 262, kids, touch_enabled=False)


CHAT_BAR_OPEN, CHAT_BAR_LOOKS = 6, 10


def chat_bar():
    """The chat bar over the arena: look 1 closed, it rises from below until
    look 6 (open) and sinks away again through looks 7..10."""
    body = [rrect(0, 0, 430, 48, PANEL, radius=12, line=INK, line_width=3),
            input_field("chat_text", 10, 7, 360, restrict="^&=|", max_chars=80),
            round_button("chat_send_button", 380, 4, 40, BLUE, BLUE_DARK, [bitmap("ui/icon_send", 4, 4)])]
    holder = clip("chat_bar_body", 0, 0, body, frames=[2, CHAT_BAR_LOOKS])
    holder["tween"] = [{"frame": 2, "y": 60, "alpha": 0}, {"frame": CHAT_BAR_OPEN, "y": 0, "alpha": 1},
                       {"frame": CHAT_BAR_LOOKS, "y": 60, "alpha": 0}]
    return clip("chat_holder", 152, 392, [holder], looks=CHAT_BAR_LOOKS)


def drifting_clouds():
    """gfx_active_bg: the sky (the stage's measures, drawn as nothing) and the
    four clouds the wind moves across it, each with one look per cloud
    picture. It lies under the arena's wall and floor (`arena_floor`), so a
    cloud passes over the field around it and never hides play."""
    sky = clip("gfx_active_bg_sky", 0, 0, [rect(0, 0, W, H, NIGHT, fill_alpha=0)])
    looks = [bitmap("match/cloud_%d" % k, 0, 0, frames=[k, k]) for k in range(1, CLOUD_LOOKS + 1)]
    clouds = [clip("cloud%d" % n, -200, 0, [dict(look) for look in looks], looks=CLOUD_LOOKS) for n in range(1, 5)]
    return clip("gfx_active_bg", 0, 0, [sky] + clouds, touch_enabled=False)


def match_panel():
    backgrounds = [bitmap("tiles/stage_bg_touch_%d" % k, 0, 0, frames=[k, k]) for k in range(1, THEMES + 1)]
    # The arena's wall and floor again over the clouds, so that they drift
    # under the arena; its look follows the map theme like the background's.
    cover = [bitmap("tiles/arena_cover_%d" % k, 0, 0, frames=[k, k]) for k in range(1, THEMES + 1)]
    kids = [clip("match_background", 0, 0, backgrounds, looks=THEMES), drifting_clouds(),
            clip("arena_floor", 0, 0, cover, looks=THEMES, touch_enabled=False),
            clip("bg", ARENA_X, ARENA_Y, [], scale=ARENA_SCALE)]
    # HUD on its plates in the strip below the arena, between the joystick
    # and the bomb button: figures on the top row reach above the arena's
    # edge, so plates along the top edge covered their heads.
    hud_y = ARENA_Y + 360 * ARENA_SCALE + 11
    kids.append(clip("gui_room_name_ingame", 150, hud_y, [bitmap("match/hud_room_plate", 0, 0),
                                                          hud_text("room_name", 10, 2, 200, "", size=13)]))
    kids.append(clip("match_timer_plate", 380, hud_y, [bitmap("match/hud_timer_plate", 0, 0, scale=0.7)]))
    kids.append(hud_text("txt_match_timer", 402, hud_y + 2, 48, "00:00", size=14, color=YELLOW))
    kids.append(clip("match_score_details", 463, hud_y, [bitmap("match/hud_score_plate", 0, 0, scale=0.7),
                                                         hud_text("txt_my_match_score", 22, 2, 98, "", size=13)]))
    # The ping right of the arena, over the exit button, clear of the figures.
    ping_x = ARENA_X + 680 * ARENA_SCALE + 8
    kids.append(hud_text("current_ping_text", ping_x, 1, W - 10 - ping_x, "", align="right"))
    kids.append(chat_lines())
    # Touch controls.
    joystick = [bitmap("match/joystick_%d" % k, 0, 0, frames=[k, k]) for k in range(1, 10)]
    kids.append(clip("gui_joystick", 6, 336, joystick, looks=9, touch_children=False))
    bomb = [bitmap("match/button_bomb_%d" % k, 0, 0, frames=[k, k]) for k in (1, 2)]
    kids.append(clip("gui_drop_bomb", 652, 362, bomb, looks=2, touch_children=False))
    trap = [bitmap("match/button_trap_%d" % k, 0, 0, frames=[k, k]) for k in (1, 2)]
    kids.append(clip("gui_drop_trap", 652, 276, trap, looks=2, touch_children=False, visible=False))
    chat = [bitmap("match/button_chat_%d" % k, 0, 0, frames=[k, k]) for k in (1, 2)]
    kids.append(clip("gui_chat_button", 6, 250, chat, looks=2, touch_children=False, scale=0.8))
    kids.append(chat_bar())
    kids.append(round_button("gui_match_exit_button", W - 46, 26, 36, RED, RED_DARK,
                             [bitmap("ui/icon_exit", 2, 2, scale=0.75)]))
    # Popups and indicators.
    kids.append(popup("gui_please_wait_for_next_match", "txt_please_wait_for_next_match",
                      "Please wait for the next match", y=130))
    kids.append(popup("gui_not_enough_player", "txt_not_enough_player", "Not enough players", y=130))
    kids.append(popup("loading_popup", "txt_loading_popup", "Get ready for the next match", y=130))
    kids.append(popup("tms_loading", "txt_tms_loading", "Connecting to the server...", y=230))
    sync = [bitmap("match/hud_sync_error_%d" % k, 0, 0, frames=[k, k]) for k in (1, 2)]
    kids.append(clip("gui_sync_error", W / 2 - 28, 30, [clip("gui_sync_error_button", 0, 0, sync, looks=2,
                                                             playing=True)], visible=False))
    return {"w": W, "h": H, "children": kids}


def walk_clip(kind, facing):
    looks = [bitmap("characters/kind%d_%s_%d" % (kind, facing, n), -20, -36, frames=[i + 1, i + 1])
             for i, n in enumerate(WALK_CYCLE)]
    return clip("walk_%d" % kind, 0, 0, looks, looks=len(WALK_CYCLE), playing=True, visible=False)


def player_figure():
    kids = [ellipse(-14, 8, 28, 10, NIGHT, fill_alpha=0.3)]
    for n, facing in enumerate(FACINGS, start=1):
        kids.append(clip("pinner_%d" % n, 0, 0, [walk_clip(k, facing) for k in range(1, KINDS + 1)]))
    shield = [bitmap("match/shield_%d" % k, -26, -36, frames=[k, k]) for k in range(1, 5)]
    kids.append(clip("gfx_shield_holder", 0, 0, shield, looks=4, playing=True, visible=False))
    return {"w": 40, "h": 52, "children": kids}


def player_name_tag():
    plate = clip("team_name_indicator", -32, 18, [bitmap("match/name_tag_1", 0, 0, frames=[1, 1]),
                                                   bitmap("match/name_tag_2", 0, 0, frames=[2, 2])], looks=2)
    name = text("player_name", -100, 17, 200, 18, "", size=12, color=WHITE, align="center")
    flag = {"type": "image_holder", "name": "flag_obj", "x": -50, "y": 19, "w": 16, "h": 12}
    return {"w": 64, "h": 16, "children": [plate, name, flag]}


def block_figure():
    """Look k shows block picture k: heavy 2m - 1 and light 2m for map theme m."""
    looks = [bitmap("tiles/block_%d" % k, 0, 0, frames=[k, k]) for k in range(1, 2 * THEMES + 1)]
    return {"w": 40, "h": 40, "frames": 2 * THEMES, "children": looks}


def sudden_death_block_figure():
    return {"w": 40, "h": 40, "children": [bitmap("tiles/sudden_death_block", 0, 0)]}


def write(name, symbols):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as out:
        json.dump({"_generated_by": "assets/layouts/make_match_layouts.py", "symbols": symbols}, out, indent=1)
        out.write("\n")


def main():
    write("match_layouts.json", {
        "room_wait_panel": room_wait_panel(),
        "rw_player_item": rw_player_item(),
        "rw_chat_box_text_holder": rw_chat_box_text_holder(),
        "match_panel": match_panel(),
        "player_figure": player_figure(),
        "player_name_tag": player_name_tag(),
        "block_figure": block_figure(),
        "sudden_death_block_figure": sudden_death_block_figure(),
    })


if __name__ == "__main__":
    main()
