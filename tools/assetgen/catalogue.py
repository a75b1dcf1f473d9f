"""What the generator makes: one job per group of pictures (the jobs run in
parallel), each yielding (path under assets/images, picture, facts), and the
manifests that tell the layouts which picture plays which part.

Facts a picture can carry: role (what it is for), clip and look (the clip of
the layouts it is a look of, and its look number), anchor (the point of the
picture that goes on the object's position, when that is not obvious)."""

import badges
import characters
import flags
import hud
import icons
import intro
import logo
import maps
import match
import screens
import tiles
from palette import UI_STYLE


def _job_tiles():
    out = []
    for m, th in tiles.THEMES.items():
        name = th["name"]
        for v in (1, 2, 3):
            role = {1: "checker light", 2: "checker dark", 3: "decorated"}[v]
            out.append(("tiles/floor_%d_%d.png" % (m, v), tiles.floor_tile(m, v),
                        {"role": "floor tile of map %d (%s), %s" % (m, name, role)}))
        out.append(("tiles/arena_floor_%d.png" % m, tiles.arena_floor(m),
                    {"role": "whole 17x9 arena floor of map %d (%s), drawn at the arena origin" % (m, name),
                     "clip": "arena floor (inside bg)", "look": m}))
        out.append(("tiles/arena_cover_%d.png" % m, tiles.arena_cover(m),
                    {"role": "wall and floor of map %d (%s) as on the touch background, the rest clear; over the "
                             "drifting clouds, under the arena's blocks" % (m, name),
                     "clip": "arena_floor", "look": m}))
        out.append(("tiles/block_%d.png" % (2 * m - 1), tiles.heavy_block(m),
                    {"role": "heavy block of map %d (%s); top-left on the tile's top-left" % (m, name),
                     "clip": "block figure", "look": 2 * m - 1}))
        out.append(("tiles/block_%d.png" % (2 * m), tiles.light_block(m),
                    {"role": "light block of map %d (%s); top-left on the tile's top-left" % (m, name),
                     "clip": "block figure", "look": 2 * m}))
        for f, img in enumerate(tiles.block_break_frames(m), start=1):
            out.append(("tiles/block_break_%d_%d.png" % (m, f), img,
                        {"role": "light block of map %d flying apart, picture %d" % (m, f), "anchor": [8, 8],
                         "anchor_is": "tile top-left", "clip": "light block breaking, map %d" % m, "look": f}))
    out.append(("tiles/sudden_death_block.png", tiles.sudden_death_block(),
                {"role": "sudden-death block at rest (same as the last fall picture), 40x40 on its tile"}))
    n = 14
    for f, img in enumerate(tiles.sudden_death_frames(n), start=1):
        out.append(("tiles/sudden_death_fall_%d.png" % f, img,
                    {"role": "sudden-death block falling, picture %d of %d (lands on 9; kills from 9 to %d)"
                             % (f, n, n - 1),
                     "anchor": list(tiles.SD_TILE), "anchor_is": "tile top-left",
                     "clip": "sudden-death block figure", "look": f}))
    return out


def _stage_job(m, touch):
    # one job per picture: these are the slowest pictures of all, so they run side by side
    def job():
        name = tiles.THEMES[m]["name"]
        if not touch:
            return [("tiles/stage_bg_%d.png" % m, tiles.stage_background(m),
                     {"role": "match screen background, map %d (%s), desktop: arena framed at (%d, %d), 1:1"
                              % (m, name, *tiles.ARENA_ORIGIN_DESKTOP),
                      "clip": "match background (desktop)", "look": m})]
        return [("tiles/stage_bg_touch_%d.png" % m, tiles.stage_background(m, touch=True),
                 {"role": "match screen background, map %d (%s), touch: arena framed at (%d, %d) scaled %.2f, "
                          "pads for the joystick (bottom left) and buttons (bottom right)"
                          % (m, name, *tiles.ARENA_ORIGIN_TOUCH, tiles.TOUCH_SCALE),
                  "clip": "match background (touch)", "look": m})]
    return job


PINNER = {"down": 1, "right": 2, "up": 3, "left": 4}


def _char_job(kinds):
    def job():
        out = []
        for k in kinds:
            name = characters.KINDS[k]["name"]
            for d in characters.DIRS:
                for f in (1, 2, 3):
                    out.append(("characters/kind%d_%s_%d.png" % (k, d, f), characters.sprite(k, d, f),
                                {"role": "kind %d (%s) walking %s, picture %d (2 is the standing pose; play 1-2-3-2)"
                                         % (k, name, d, f),
                                 "anchor": list(characters.ANCHOR), "anchor_is": "tile centre (player position)",
                                 "clip": "kind %d pinner_%d (%s)" % (k, PINNER[d], d), "look": f}))
                out.append(("characters/kind%d_%s_trail.png" % (k, d), characters.trail(k, d),
                            {"role": "kind %d (%s) sprint afterimage facing %s (any walking picture); four of them "
                                     "fade behind a sprinting player" % (k, name, d),
                             "anchor": list(characters.ANCHOR), "anchor_is": "tile centre (player position)",
                             "clip": "kind %d sprint afterimage" % k, "look": PINNER[d]}))
            out.append(("characters/kind%d_preview.png" % k, characters.preview(k),
                        {"role": "kind %d (%s), large front view for the character details" % (k, name),
                         "clip": "choose_character", "look": k}))
            for f, img in enumerate(characters.dead_frames(k), start=1):
                out.append(("characters/kind%d_dead_%d.png" % (k, f), img,
                            {"role": "kind %d (%s) caught by a flame, picture %d" % (k, name, f),
                             "anchor": list(characters.ANCHOR), "anchor_is": "tile centre",
                             "clip": "kind %d death" % k, "look": f}))
        return out
    return job


def _job_fire():
    out = []
    for f in range(1, match.FLAME_FRAMES + 1):
        straight = match.flame_straight(f)
        out.append(("match/flame_straight_%d.png" % f, straight,
                    {"role": "flame straight piece (kind 1), horizontal, for rotation 0/90/180/270; picture %d of 10"
                             % f, "clip": "flame figure, flame_straight", "look": f, "anchor_is": "tile centre"}))
        out.append(("match/flame_center_%d.png" % f, match.flame_center(f),
                    {"role": "flame centre piece (kind 2) on the bomb's tile; picture %d of 10" % f,
                     "clip": "flame figure, flame_center", "look": f, "anchor_is": "tile centre"}))
        out.append(("match/flame_arm_h_%d.png" % f, straight,
                    {"role": "flame arm, horizontal (unrotated straight piece), picture %d" % f,
                     "clip": "flame arm horizontal", "look": f}))
        out.append(("match/flame_arm_v_%d.png" % f, straight.rotate(90),
                    {"role": "flame arm, vertical, picture %d" % f, "clip": "flame arm vertical", "look": f}))
        for d in ("left", "right", "up", "down"):
            out.append(("match/flame_end_%s_%d.png" % (d, f), match.flame_end(f, d),
                        {"role": "flame's last tile towards %s (tip pointing %s), picture %d" % (d, d, f),
                         "clip": "flame end %s" % d, "look": f}))
    for f in range(1, 17):
        out.append(("match/explosion_%d.png" % f, match.explosion_frame(f),
                    {"role": "explosion figure (fire ball), picture %d of 16; centre on the tile centre" % f,
                     "clip": "explosion figure", "look": f}))
    return out


def _job_match_objects():
    out = []
    for f in range(1, 5):
        out.append(("match/bomb_%d.png" % f, match.bomb_frame(f),
                    {"role": "bomb (type 1), fuse burning, picture %d of 4 (loop)" % f,
                     "clip": "bomb figure look 1 (bomb)", "look": f, "anchor_is": "tile centre"}))
        out.append(("match/bomb_hot_%d.png" % f, match.bomb_frame(f, hot=True),
                    {"role": "bomb in its last second (bomb_tick picture 2), picture %d of 4 (loop)" % f,
                     "clip": "bomb_tick look 2 (last second)", "look": f, "anchor_is": "tile centre"}))
    for f in (1, 2):
        out.append(("match/trap_%d.png" % f, match.trap_frame(f),
                    {"role": "trap (type 2) waiting, light blinking, picture %d of 2" % f,
                     "clip": "bomb figure look 2 (trap)", "look": f, "anchor_is": "tile centre"}))
        out.append(("match/trap_armed_%d.png" % f, match.trap_frame(f, armed=True),
                    {"role": "trap stepped on, counting down, picture %d of 2" % f,
                     "clip": "trap triggered", "look": f, "anchor_is": "tile centre"}))
    names = {1: "bomb up", 2: "fire up", 3: "speed (sprint)", 4: "invisibility", 5: "silver coin", 6: "gold coin"}
    for k in range(1, 7):
        out.append(("match/bonus_%d.png" % k, match.bonus_pack(k),
                    {"role": "bonus pack kind %d: %s (a glass bubble on the floor)" % (k, names[k]),
                     "clip": "bonus pack", "look": k,
                     "anchor_is": "tile centre"}))
    for i, n in enumerate(match.POWERUP_NAMES, start=1):
        out.append(("match/powerup_%s.png" % n, match.powerup_icon(n, 32),
                    {"role": "power-up icon powerup_%s (id %d), HUD size" % (n, i), "clip": "power-up icon holder",
                     "look": i}))
        out.append(("match/powerup_%s_large.png" % n, match.powerup_icon(n, 64),
                    {"role": "power-up icon powerup_%s (id %d), inventory and store size" % (n, i),
                     "clip": "power-up icon holder (large)", "look": i}))
        out.append(("match/powerup_%s_card.png" % n, match.store_card(n),
                    {"role": "store picture of powerup_%s (id %d): the kind on sale" % (n, i),
                     "clip": "gui_powerup_store_icon_holder", "look": i}))
    out.append(("match/coin_silver.png", match.coin(False, 24), {"role": "silver coin, 1 coin"}))
    out.append(("match/coin_gold.png", match.coin(True, 24), {"role": "gold coin, 3 coins; the coin count icon"}))
    out.append(("match/coin_silver_large.png", match.coin(False, 48), {"role": "silver coin, large"}))
    out.append(("match/coin_gold_large.png", match.coin(True, 48), {"role": "gold coin, large (store prices)"}))
    out.append(("match/crown.png", match.crown(), {"role": "crown of the last one standing (still)"}))
    for f, img in enumerate(match.crown_win_frames(), start=1):
        out.append(("match/crown_win_%d.png" % f, img,
                    {"role": "winner animation, picture %d of 8; centre about 40 px above the player position" % f,
                     "clip": "animation_match_winner", "look": f}))
    for f in range(1, 5):
        out.append(("match/shield_%d.png" % f, match.shield_frame(f),
                    {"role": "shield bubble around a player, picture %d of 4 (loop)" % f, "anchor": [26, 36],
                     "anchor_is": "player position", "clip": "gfx_shield_holder", "look": f}))
    for n in (1, 2, 3, 4):
        out.append(("match/cloud_%d.png" % n, match.field_cloud(n),
                    {"role": "cloud look %d with its shadow, semi-transparent, drifts over the field around the "
                             "arena" % n,
                     "clip": "cloud1..cloud4", "look": n}))
    for k, role in ((1, "name tag plate of other players"), (2, "name tag plate of the own player")):
        img = match.name_plate(k)
        out.append(("match/name_tag_%d.png" % k, img,
                    {"role": role + "; stretch with the three slices below to text width + 5",
                     "clip": "team_name_indicator", "look": k}))
        for part, piece in zip(("left", "mid", "right"), match.three_slice(img, 8)):
            out.append(("match/name_tag_%d_%s.png" % (k, part), piece, {"role": "%s, %s slice" % (role, part)}))
    img = match.name_plate(3)
    out.append(("match/bonus_tag.png", img, {"role": "bonus popup plate (bonus_name_indicator)",
                                             "clip": "bonus_name_indicator", "look": 1}))
    for part, piece in zip(("left", "mid", "right"), match.three_slice(img, 8)):
        out.append(("match/bonus_tag_%s.png" % part, piece, {"role": "bonus popup plate, %s slice" % part}))
    for f in (1, 2, 3):
        out.append(("match/speed_fx_%d.png" % f, match.speed_fx(f),
                    {"role": "sprint speed lines behind a player, picture %d of 3" % f,
                     "anchor": list(characters.ANCHOR), "anchor_is": "player position", "clip": "speed effect",
                     "look": f}))
        out.append(("match/invisibility_fx_%d.png" % f, match.invisibility_fx(f),
                    {"role": "sparkles around an invisible player, picture %d of 3" % f,
                     "anchor": list(characters.ANCHOR), "anchor_is": "player position",
                     "clip": "invisibility effect", "look": f}))
    out.append(("match/sky.png", screens.sky_background(),
                {"role": "sky behind the match (gfx_active_bg_sky); clouds drift over it"}))
    return out


def _job_controls():
    out = []
    looks = ["none", "up", "up+left", "left", "left+down", "down", "down+right", "right", "up+right"]
    for n in range(1, 10):
        out.append(("match/joystick_%d.png" % n, match.joystick_look(n),
                    {"role": "on-screen joystick, look %d (%s held)" % (n, looks[n - 1]), "clip": "gui_joystick",
                     "look": n}))
    out.append(("match/joystick_base.png", match.joystick_base(), {"role": "joystick base alone"}))
    out.append(("match/joystick_knob.png", match.joystick_knob(), {"role": "joystick knob alone"}))
    clip = {"bomb": "gui_drop_bomb", "trap": "gui_drop_trap", "sprint": "sprint button", "chat": "gui_chat_button"}
    for kind in ("bomb", "trap", "sprint", "chat"):
        for look, pressed in ((1, False), (2, True)):
            out.append(("match/button_%s_%d.png" % (kind, look), match.round_button(kind, pressed),
                        {"role": "%s button, %s" % (kind, "held" if pressed else "up"), "clip": clip[kind],
                         "look": look}))
    return out


def _job_hud():
    out = [
        ("match/hud_timer_plate.png", hud.timer_plate(),
         {"role": "plate behind the match timer text (txt_match_timer); clock at the left",
          "text_box": hud.timer_plate_text_box()}),
        ("match/hud_score_plate.png", hud.score_plate(),
         {"role": "plate behind the match score text (match_score_details.txt_my_match_score); star at the left",
          "text_box": hud.score_plate_text_box()}),
        ("match/hud_room_plate.png", hud.room_plate(),
         {"role": "strip behind the in-game room label (gui_room_name_ingame.room_name)",
          "text_box": hud.room_plate_text_box()}),
        ("match/hud_powerup_slot.png", hud.powerup_slot(),
         {"role": "one empty place of the power-up icon row; a 32 px icon goes centred on it"}),
        ("match/hud_powerup_slot_filled.png", hud.powerup_slot(True),
         {"role": "one place of the power-up icon row holding an icon (light back)"}),
        ("match/hud_powerup_row.png", hud.powerup_row(),
         {"role": "row behind gui_powerup_icons_holder: 6 places; icon_places are the top-left points of the "
                  "32 px icons", "icon_places": hud.powerup_row_places()}),
    ]
    for f in (1, 2):
        out.append(("match/hud_sync_error_%d.png" % f, hud.sync_error(f),
                    {"role": "high-ping indicator gui_sync_error (also its button gui_sync_error_button), "
                             "picture %d of 2 (blink)" % f, "clip": "gui_sync_error", "look": f}))
    for look in (1, 2):
        out.append(("ui/rw_row_%d.png" % look, hud.wait_row(look),
                    {"role": "room wait slot row (rw_player_item) look %d: %s; children boxes in child_boxes"
                             % (look, "a seated player" if look == 1 else "empty place, waiting"),
                     "clip": "rw_player_item", "look": look, "child_boxes": hud.wait_row_boxes()}))
    for n in range(1, 9):
        out.append(("ui/rw_slot_number_%d.png" % n, hud.slot_number(n),
                    {"role": "slot number %d on the row's round socket (child box slot_number)" % n,
                     "clip": "rw_player_item_id", "look": n}))
    for look, pressed in ((1, False), (2, True)):
        out.append(("ui/rw_kick_button_%d.png" % look, hud.kick_button(pressed),
                    {"role": "kick button of a slot row (rw_kick_player), %s" % ("up" if look == 1 else "held"),
                     "clip": "rw_kick_player", "look": look}))
    for look, what in ((1, "up"), (2, "held"), (3, "greyed: fewer than two players")):
        out.append(("ui/rw_start_button_%d.png" % look, hud.start_button(look),
                    {"role": "room wait start button (rw_start_button), %s; same size as the start_animation glow "
                             "pictures (ui/attention_glow_*), drawn under them; caption txt_start_game in text_box"
                             % what, "clip": "rw_start_button", "look": look,
                     "text_box": hud.start_button_text_box()}))
    return out


def _job_ui_icons():
    out = []
    for n in icons.ICON_NAMES:
        facts = {"role": icons.ICON_ROLES[n]}
        if n in ("sound_on", "sound_off"):
            facts.update({"clip": "gui_mute_button", "look": 1 if n == "sound_on" else 2})
        if n in ("rate_stars", "platform_ios"):
            facts.update({"clip": "platform_icon", "look": 1 if n == "rate_stars" else 2})
        out.append(("ui/icon_%s.png" % n, icons.icon(n), facts))
    for colour in icons.BUTTON_COLOURS:
        out.append(("ui/button_round_%s.png" % colour, icons.round_base(colour),
                    {"role": "round %s button base (48) for the icons" % colour}))
        out.append(("ui/button_round_%s_pressed.png" % colour, icons.round_base(colour, pressed=True),
                    {"role": "round %s button base, pressed" % colour}))
    out.append(("ui/checkbox_off.png", icons.checkbox(False),
                {"role": "check box off (remember me)", "clip": "remember_button", "look": 1}))
    out.append(("ui/checkbox_on.png", icons.checkbox(True),
                {"role": "check box on (remember me)", "clip": "remember_button", "look": 2}))
    for n in range(1, 33):
        if n == 1:
            what = "not asked yet"
        elif n == 2:
            what = "server did not answer"
        else:
            what = "answer in %d-%d ms" % ((n - 3) * 50, (n - 3) * 50 + 49) + (" or slower; also a full room"
                                                                               if n == 32 else "")
        out.append(("ui/ping_%d.png" % n, icons.ping_look(n),
                    {"role": "room list ping icon look %d: %s" % (n, what), "clip": "room_ping", "look": n}))
    for f in range(1, 9):
        out.append(("ui/spinner_%d.png" % f, icons.spinner(f),
                    {"role": "loading spinner, picture %d of 8" % f, "clip": "loading spinner", "look": f}))
    for code in ("gb", "de", "tr"):
        lang = {"gb": "English", "de": "German", "tr": "Turkish"}[code]
        out.append(("ui/lang_%s.png" % code, flags.language_badge(code),
                    {"role": "round language badge: %s" % lang, "clip": "language indicator",
                     "look": {"gb": 1, "de": 2, "tr": 3}[code]}))
    return out


def _job_ui_screens():
    out = [
        ("ui/logo.png", logo.logo(), {"role": "BOOMGRID wordmark"}),
        ("ui/start_bg.png", screens.start_background(),
         {"role": "start screen background (sky, hills, four characters at the bottom; logo and buttons go on top)"}),
        ("ui/login_bg.png", screens.login_background(), {"role": "log-in screen background"}),
        ("ui/lobby_bg.png", screens.lobby_background(), {"role": "lobby (room list) background"}),
        ("ui/room_wait_bg.png", screens.room_wait_background(), {"role": "room wait screen background"}),
        *[("ui/credits_roll_%s.png" % lang, screens.credits_roll(lang),
           {"role": "picture inside the rolling credits clip (gui_credits_scroller), transparent, in %s" % name,
            "clip": "gui_credits_scroller", "look": look})
          for look, (lang, name) in enumerate((("en", "English"), ("de", "German"), ("tr", "Turkish")), start=1)],
        *[("ui/panel_pattern_%s.png" % name, screens.panel_pattern(name),
           {"role": "faint motifs over the body of the %s panel" % name}) for name in screens.PANEL_PATTERNS],
        ("ui/credits_backdrop.png", screens.credits_backdrop(),
         {"role": "behind the credits roll's window (gui_credits_window): the arena's wall at night"}),
        ("ui/help_keys.png", screens.help_keys(), {"role": "controls help, keyboard (help_controls look 1)",
                                                   "label_centres": list(screens.HELP_LABEL_CENTRES)}),
        ("ui/help_touch.png", screens.help_touch(), {"role": "controls help, touch (help_controls look 2)",
                                                     "label_centres": list(screens.HELP_LABEL_CENTRES)}),
        ("ui/bar_back.png", screens.bar("back"), {"role": "level-up bar trough (gui_levelup_bar sits on it)"}),
        ("ui/bar_fill.png", screens.bar("fill"), {"role": "level-up bar fill (gui_levelup_bar), scaled horizontally"}),
        ("ui/speech_bubble.png", screens.speech_bubble(), {"role": "rating prompt bubble (gui_rate_notification)"}),
        ("ui/banner_ribbon.png", screens.banner_ribbon(),
         {"role": "ribbon under the get-ready / please-wait / not-enough-players texts"}),
        ("ui/panel_9slice.png", screens.panel_9slice(),
         {"role": "panel piece in the interface style: keep 16 px at each edge, stretch the middle"}),
        ("ui/panel_header_9slice.png", screens.panel_9slice(header=True),
         {"role": "panel header piece: keep 16 px at each edge, stretch the middle"}),
        ("ui/tap_to_resume.png", screens.tap_to_resume(),
         {"role": "tap-to-resume overlay (gui_tap_to_resume): dims the stage; text_tap_to_resume goes below the hand"}),
    ]
    for f in range(1, 9):
        out.append(("ui/attention_glow_%d.png" % f, screens.attention_glow(f),
                    {"role": "room wait start button attention glow, picture %d of 8 (start_animation looks 2..9; "
                             "look 1 shows none)" % f, "clip": "start_animation glow", "look": f}))
    return out


def _job_intro():
    out = [("intro/background.png", intro.background(), {"role": "intro backdrop: night over a glowing grid"})]
    bomb, fuse = intro.big_bomb()
    out.append(("intro/bomb.png", bomb, {"role": "the intro's big bomb (fuse unlit)",
                                         "fuse_points": [[round(x, 1), round(y, 1)] for x, y in fuse]}))
    for f in range(1, 5):
        out.append(("intro/fuse_spark_%d.png" % f, intro.fuse_spark(f),
                    {"role": "burning fuse spark, picture %d of 4" % f, "clip": "intro fuse spark", "look": f}))
    out.append(("intro/flash.png", intro.flash(), {"role": "full-stage white flash"}))
    out.append(("intro/blast_ring.png", intro.blast_ring(), {"role": "shock ring of the blast (scale it up)"}))
    for n in (1, 2, 3):
        out.append(("intro/spark_%d.png" % n, intro.spark(n), {"role": "flying spark %d" % n}))
        out.append(("intro/smoke_%d.png" % n, intro.smoke(n), {"role": "smoke puff %d" % n}))
    out.append(("intro/shine.png", intro.shine(), {"role": "light band to sweep over the logo"}))
    for i, (img, centre) in enumerate(logo.letter_pieces(), start=1):
        out.append(("intro/letter_%d.png" % i, img,
                    {"role": "logo letter %d ('%s') alone, in its place on a logo-sized canvas" % (i, logo.WORD[i - 1]),
                     "letter_centre": [round(centre[0], 1), round(centre[1], 1)]}))
    return out


def _job_maps():
    out = []
    for m, th in tiles.THEMES.items():
        out.append(("maps/map_%d.png" % m, maps.thumbnail(m),
                    {"role": "thumbnail of map %d (%s)" % (m, th["name"]), "clip": "map_id / gd_map_thumb",
                     "look": m}))
    return out


def _job_badges():
    out = []
    for image, counter, tier_index, badge_id in badges.listed_badges():
        desc, tier = badges.badge_role(counter, tier_index)
        out.append(("badges/%s.png" % image, badges.badge(counter, tier_index),
                    {"role": "badge %d: %s, %s" % (badge_id, desc, tier), "counter": counter, "tier": tier}))
    return out


def _job_flags():
    return [("flags/%s.png" % c, flags.flag(c), {"role": "flag of %s" % flags.NAMES[c]}) for c in flags.CODES]


IMAGE_JOBS = {
    "tiles": _job_tiles,
    **{"stage_%d%s" % (m, "_touch" if touch else ""): _stage_job(m, touch)
       for m in tiles.THEMES for touch in (False, True)},
    "chars_a": _char_job([1, 2, 3]),
    "chars_b": _char_job([4, 5, 6]),
    "chars_c": _char_job([7, 8]),
    "chars_d": _char_job([9, 10]),
    "fire": _job_fire,
    "match_objects": _job_match_objects,
    "controls": _job_controls,
    "hud": _job_hud,
    "ui_icons": _job_ui_icons,
    "ui_screens": _job_ui_screens,
    "intro": _job_intro,
    "maps": _job_maps,
    "badges": _job_badges,
    "flags": _job_flags,
}


def image_manifest(entries):
    clips = {}
    for e in entries:
        if "clip" in e:
            clips.setdefault(e["clip"], []).append((e["look"], e["path"]))
    clip_table = {name: [p for _, p in sorted(looks)] for name, looks in sorted(clips.items())}
    return {
        "generated_by": "tools/assetgen/generate.py",
        "paths_are_relative_to": "assets/images",
        "stage": {"width": tiles.STAGE_W, "height": tiles.STAGE_H},
        "arena": {
            "tile": tiles.T, "columns": 17, "rows": 9, "width": tiles.ARENA_W, "height": tiles.ARENA_H,
            "origin_desktop": list(tiles.ARENA_ORIGIN_DESKTOP), "scale_desktop": 1.0,
            "origin_touch": list(tiles.ARENA_ORIGIN_TOUCH), "scale_touch": tiles.TOUCH_SCALE,
            "note": "stage_bg_* pictures already contain the floor and the wall for these placements; "
                    "arena_floor_* is the floor alone for the arena object itself",
        },
        "maps": [{"id": m, "name": th["name"], "thumbnail": "maps/map_%d.png" % m,
                  "heavy_block": "tiles/block_%d.png" % (2 * m - 1), "light_block": "tiles/block_%d.png" % (2 * m),
                  "floor": "tiles/arena_floor_%d.png" % m, "background": "tiles/stage_bg_%d.png" % m,
                  "background_touch": "tiles/stage_bg_touch_%d.png" % m} for m, th in tiles.THEMES.items()],
        "characters": [{"kind": k, "name": v["name"], "trait": v["trait"]} for k, v in characters.KINDS.items()],
        "style": UI_STYLE,
        "intro_storyboard": intro.STORYBOARD,
        "clips": clip_table,
        "images": entries,
    }


SOUND_NOTES = {
    "main_music": {"volume": 0.7, "tempo_bpm": 150, "bars": 16},
    "lite_music": {"volume": 0.4, "tempo_bpm": 110, "bars": 12},
}


def sound_manifest(sounds):
    return {
        "generated_by": "tools/assetgen/generate.py",
        "paths_are_relative_to": "assets/sounds",
        "sounds": sorted(sounds, key=lambda s: s["name"]),
    }

