#!/usr/bin/env python3
"""Writes the layouts of the meta screens (meta_panels.json): the lobby's
high-score button and panel, and (as they join) the store, the badge list,
the badge popup and the game menu.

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
                                ORANGE_DARK, PANEL, RED, RED_DARK, WHITE, YELLOW, bitmap, button, clip, panel,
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
    kids += score_list("txt_today", "Today", "show_daily", 26)
    kids += score_list("txt_all_time", "All Time", "show_all_time", HS_W - 26 - LIST_W)
    kids.append(round_button("button_close", HS_W - 52, 9, 34, RED, RED_DARK, CLOSE))
    return {"w": HS_W, "h": HS_H, "children": kids}


def highscore_button():
    icon = [bitmap("ui/icon_trophy", 10, 6)]
    return {"w": 185, "h": 44, "children": [
        button("highscore_list_button", 0, 0, 185, 40, None, "", ORANGE, ORANGE_DARK, extra=icon),
        text("txt_highscore_list", 46, 10, 134, 22, "Highscore List", size=15, color=WHITE, align="center")]}


def write(name, symbols):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as out:
        json.dump({"_generated_by": "assets/layouts/make_meta_layouts.py", "symbols": symbols}, out, indent=1)
        out.write("\n")


def main():
    write("meta_panels.json", {
        "gui_highscore_lib": highscore_panel(),
        "highscore_list_button_lib": highscore_button(),
    })


if __name__ == "__main__":
    main()
