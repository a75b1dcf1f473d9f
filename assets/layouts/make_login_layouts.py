#!/usr/bin/env python3
"""Writes the layouts of the login menu: its four panels and the loading
indicator over them (login_panels.json).

The login screen itself (background and logo) is written by
make_shell_layouts.py, which places these two symbols on it. The look is the
shell's: the primitives come from that generator.

Widths are chosen for the longest language text of each label in
assets/lang (the layout test measures every one of them with the real face):
"Change Password" is 140 px at 16 px bold, "Neues Passwort wiederholen" about
210 px at 15 px, so the character details are wider than the other panels and
the password change stacks each label above its field.

Run it after changing it; its output is committed:
    python3 assets/layouts/make_login_layouts.py
"""

import json
import os

from make_shell_layouts import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, INK, NAVY, NIGHT, ORANGE, ORANGE_DARK,
                                PANEL, RED, RED_DARK, W, H, WHITE, YELLOW, bitmap, button, clip, ellipse,
                                header_band, in_frames, input_field, panel, rect, rrect, round_button,
                                shadowed_text, spinner, text)

# The menu's origin on the stage; panels 1, 2 and 4 are MENU_W wide from it,
# panel 3 reaches WIDE_LEFT to the left and is WIDE_W wide.
MENU_X, MENU_Y, MENU_W, MENU_H = 97, 88, 540, 348
WIDE_LEFT, WIDE_W = -50, 640
KINDS = 10


def panel_title(x, y, w, title_name, title):
    """A panel's title in its header band; the title's shadow is named too
    (title_name + "_shadow"), so it can show the same language text."""
    shadow, face = shadowed_text(title_name, x + 16, y + 12, w - 32, 30, title, 20, dy=2)
    shadow["name"] = title_name + "_shadow"
    return [shadow, face]


def titled_panel(x, y, w, h, title_name, title):
    """The shell's panel with its title."""
    return panel(x, y, w, h) + panel_title(x, y, w, title_name, title)


def labelled_input(label_name, label, field, y, password=False, restrict="", max_chars=0):
    return [text(label_name, 36, y + 6, 160, 24, label, size=16, align="right"),
            input_field(field, 210, y, 290, password=password, restrict=restrict, max_chars=max_chars)]


def login_panel():
    kids = titled_panel(0, 0, MENU_W, MENU_H, "txt_login_title", "Log In")
    kids += labelled_input("txt_user_name", "User Name", "input_user_name", 72, max_chars=20)
    kids += labelled_input("txt_password", "Password", "input_password", 118, password=True, max_chars=32)
    check = [bitmap("ui/checkbox_off", 0, 0, frames=[1, 1]), bitmap("ui/checkbox_on", 0, 0, frames=[2, 2])]
    kids.append(clip("remember_button", 210, 162, check, looks=2))
    kids.append(text("txt_remember_me", 246, 165, 240, 24, "Remember Me", size=15))
    kids.append(button("button_login", 210, 204, 290, 50, "txt_login", "Log In", GREEN, GREEN_DARK, size=20))
    kids.append(button("button_register", 36, 276, 224, 46, "txt_register", "Register", BLUE, BLUE_DARK, size=17))
    kids.append(button("button_play_as_guest", 280, 276, 224, 46, "txt_play_as_guest", "Play as Guest", ORANGE,
                       ORANGE_DARK, size=17))
    return in_frames(kids, 1, 1)


def register_panel():
    kids = titled_panel(0, 0, MENU_W, MENU_H, "txt_register_title", "Register")
    kids += labelled_input("txt_register_user_name", "User Name", "register_user_name", 70, restrict="A-Za-z0-9",
                           max_chars=20)
    kids += labelled_input("txt_register_password", "Password", "register_password", 114, password=True,
                           restrict="A-Za-z0-9", max_chars=32)
    kids += labelled_input("txt_e_mail", "E-mail", "register_e_mail", 158, restrict="A-Za-z0-9.@_", max_chars=64)
    kids.append(button("button_create_account", 210, 206, 290, 50, "txt_create_account", "Create Account", GREEN,
                       GREEN_DARK, size=20))
    kids.append(button("button_return_to_login", 36, 276, 224, 46, "txt_return_to_login", "Back to Login", BLUE,
                       BLUE_DARK, size=17))
    return in_frames(kids, 2, 2)


# ------------------------------------------------------------ character details

def px(x):
    """A position inside the wide panel 3, from its left edge."""
    return WIDE_LEFT + x


def character_view(kind):
    """One kind: four facing variants, the large front view first."""
    looks = [bitmap("characters/kind%d_preview" % kind, 20, 14, frames=[1, 1])]
    for look, facing in enumerate(["left", "right", "up"], start=2):
        looks.append(bitmap("characters/kind%d_%s_2" % (kind, facing), 30, 14, scale=2.5, frames=[look, look]))
    view = clip("character_view", 0, 0, looks, looks=4)
    view["frames"] = [kind, kind]
    return view


def character_preview():
    kids = [rrect(0, 0, 160, 176, "#e3f1ff", radius=14, line=INK, line_width=3),
            ellipse(30, 146, 100, 22, NIGHT, fill_alpha=0.25)]
    kids += [character_view(kind) for kind in range(1, KINDS + 1)]
    return clip("choose_character", px(60), 62, kids, looks=KINDS)


def arrow_button(name, x, y, icon):
    return {"type": "button", "name": name, "x": x, "y": y, "looks": 3, "children": [
        bitmap("ui/button_round_blue", 0, 0, frames=[1, 2]),
        bitmap("ui/button_round_blue_pressed", 0, 0, frames=[3, 3]),
        bitmap("ui/" + icon, 8, 7)]}


def bonus_slot(i):
    star = [bitmap("ui/icon_star", 0, 1, scale=0.6)]
    return clip("choose_character_bonus_%d" % i, px(290), 170 + (i - 1) * 21,
                star + [text("bonus_text", 24, 0, 300, 22, "", size=15)], visible=False)


def locked_message():
    return clip("locked_message", px(24), 244, [
        rrect(0, 0, 232, 28, NIGHT, radius=8, fill_alpha=0.9),
        bitmap("ui/icon_lock", 4, 2, scale=0.75),
        text("show_locked_message", 30, 3, 198, 24, "", size=15, color=YELLOW, align="center"),
    ], visible=False)


def small_button(name, x, y, label_name, label, colour, dark):
    return button(name, x, y, 160, 38, label_name, label, colour, dark, size=15)


def inner_panel(name, title_name, title, extra):
    """A panel over the character details. Its own header band and title lie
    over theirs, so the header names the panel that is open."""
    kids = header_band(px(0), 0, WIDE_W, MENU_H) + panel_title(px(0), 0, WIDE_W, title_name, title)
    kids += [rrect(px(6), 56, WIDE_W - 12, MENU_H - 62, PANEL, radius=14, line=INK, line_width=3)] + extra
    return clip(name, 0, 0, kids, visible=False)


def character_panel():
    kids = titled_panel(px(0), 0, WIDE_W, MENU_H, "txt_choose_character", "Choose Your Character")
    kids.append(character_preview())
    kids.append(arrow_button("char_select_prev", px(8), 126, "icon_arrow_left"))
    kids.append(arrow_button("char_select_next", px(224), 126, "icon_arrow_right"))
    kids.append(locked_message())
    kids.append(button("char_choose_button_done", px(65), 282, 150, 46, "txt_done", "Done", GREEN, GREEN_DARK,
                       size=19))
    kids.append(text("txt_user_details_info", px(290), 62, 330, 40, "", size=15, multiline=True, wrap=True))
    kids.append(bitmap("ui/icon_coin", px(288), 100, scale=0.8))
    kids.append(text("gui_my_coin_text", px(318), 103, 200, 22, "0", size=16))
    kids.append(text("text_levelup_bar_level1", px(290), 127, 160, 20, "Level 1", size=13))
    kids.append(text("text_levelup_bar_level2", px(460), 127, 160, 20, "Level 2", size=13, align="right"))
    kids.append(rrect(px(290), 148, 330, 16, WHITE, radius=7, line=INK, line_width=2))
    kids.append(rrect(px(291), 149, 328, 14, GREEN, radius=6, name="gui_levelup_bar", scale_x=0))
    kids += [bonus_slot(i) for i in (1, 2, 3)]
    kids.append(small_button("gui_my_badges_button", px(290), 240, "txt_my_badges", "My Badges", BLUE, BLUE_DARK))
    kids.append(small_button("gui_my_powerups_button", px(460), 240, "txt_my_powerups", "My Power-ups", BLUE,
                             BLUE_DARK))
    kids.append(small_button("gui_button_change_pass", px(290), 288, "txt_change_password", "Change Password", NAVY,
                             NIGHT))
    kids.append(small_button("button_return_to_login2", px(460), 288, "txt_return_to_login2", "Back to Login", RED,
                             RED_DARK))
    # It covers everything below the title, so nothing beneath takes a tap.
    game_type = [rrect(px(6), 56, WIDE_W - 12, MENU_H - 62, PANEL, radius=14, line=INK, line_width=3),
                 button("button_quick_game", px(110), 112, 420, 64, "txt_quick_game", "Quick Game", GREEN,
                        GREEN_DARK, size=24),
                 button("button_join_create_game", px(110), 206, 420, 64, "txt_join_create_game", "Join / Create",
                        BLUE, BLUE_DARK, size=22)]
    kids.append(clip("gui_select_game_selection_type", 0, 0, game_type, visible=False))
    close = [bitmap("ui/icon_close", 1, 1)]
    right = WIDE_W - 62
    kids.append(inner_panel("gui_my_badges", "gui_txt_my_badges", "My Badges", [
        clip("gui_badge_list_holder", px(36), 100, []),
        round_button("gui_my_badges_exit_button", px(right), 66, 34, RED, RED_DARK, close),
        arrow_button("button_badgelist_up", px(right - 8), 120, "icon_arrow_up"),
        arrow_button("button_badgelist_down", px(right - 8), 200, "icon_arrow_down")]))
    kids.append(inner_panel("gui_my_powerups", "txt_my_powerups_title", "My Power-ups", [
        clip("gui_powerup_list_holder", px(36), 100, []),
        round_button("gui_my_powerups_exit_button", px(right), 66, 34, RED, RED_DARK, close)]))
    return in_frames(kids, 3, 3)


# ------------------------------------------------------------ password change

def stacked_input(label_name, label, field, y, restrict=""):
    return [text(label_name, 60, y, 420, 22, label, size=15),
            input_field(field, 60, y + 22, 420, h=32, password=True, restrict=restrict, max_chars=32)]


def password_panel():
    kids = titled_panel(0, 0, MENU_W, MENU_H, "txt_change_password_title", "Change Password")
    kids += stacked_input("txt_old_password", "Old Password", "input_oldpass", 62)
    kids += stacked_input("txt_new_password", "New Password", "input_newpass", 122, restrict="A-Za-z0-9")
    kids += stacked_input("txt_new_passwordagain", "Repeat New Password", "input_newpassagain", 182)
    kids.append(button("gui_pass_change_done", 60, 258, 200, 48, "txt_pass_change_done", "Done", GREEN, GREEN_DARK,
                       size=18))
    kids.append(button("gui_pass_change_cancel", 280, 258, 200, 48, "txt_pass_change_cancel", "Exit", RED, RED_DARK,
                       size=18))
    return in_frames(kids, 4, 4)


# ------------------------------------------------------------ symbols

def gui_login_menu_lib():
    children = login_panel() + register_panel() + character_panel() + password_panel()
    return {"frames": 4, "w": WIDE_W, "h": MENU_H, "children": children}


def gui_login_loading_lib():
    """Over the whole screen while a request of the menu is in flight; it takes every tap."""
    kids = [rect(0, 0, W, H, NIGHT, fill_alpha=0.5),
            ellipse(367 - 34, 240 - 34, 68, 68, NIGHT, fill_alpha=0.5), spinner(367, 240, 1.6)]
    shadow, face = shadowed_text("txt_loading", 0, 290, W, 30, "Loading...", 20)
    shadow["name"] = "txt_loading_shadow"
    kids += [shadow, face]
    return {"w": W, "h": H, "children": kids}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    symbols = {"gui_login_menu_lib": gui_login_menu_lib(), "gui_login_loading_lib": gui_login_loading_lib()}
    with open(os.path.join(here, "login_panels.json"), "w", encoding="utf-8") as f:
        json.dump({"symbols": symbols}, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
