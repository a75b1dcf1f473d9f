#!/usr/bin/env python3
"""Writes the layouts of the match's fighting pieces: the bomb and trap figure
with its ticking look, the explosion and flame figures, bonus packs, the
falling sudden-death block, the winner's crown and the power-up icon row.

Pictures come from assets/images/match and tiles (made by tools/assetgen).
Run it after changing it; its output (combat_layouts.json) is committed:
    python3 assets/layouts/make_combat_layouts.py
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shell_layouts import WHITE, bitmap, clip, text  # noqa: E402


def looped(name, images, x, y, frames=None, playing=True):
    looks = [bitmap(image, x, y, frames=[i + 1, i + 1]) for i, image in enumerate(images)]
    kw = {"playing": playing}
    if frames:
        kw["frames"] = frames
    return clip(name, 0, 0, looks, looks=len(images), **kw)


def bomb_figure():
    """Look 1 a bomb, 2 a trap. The bomb's `bomb_tick` shows its fuse on look 1
    and the hot look of its last second on look 2; the trap's `trap_look`
    blinks on look 1 and shows the armed trap on look 2."""
    tick = clip("bomb_tick", 0, 0, [
        looped("fuse", ["match/bomb_%d" % k for k in range(1, 5)], -20, -20, frames=[1, 1]),
        looped("hot", ["match/bomb_hot_%d" % k for k in range(1, 5)], -20, -20, frames=[2, 2]),
    ], looks=2, frames=[1, 1])
    trap = clip("trap_look", 0, 0, [
        looped("lying", ["match/trap_1", "match/trap_2"], -20, -20, frames=[1, 1]),
        looped("armed", ["match/trap_armed_1", "match/trap_armed_2"], -20, -20, frames=[2, 2]),
    ], looks=2, frames=[2, 2])
    return {"w": 40, "h": 40, "frames": 2, "children": [tick, trap]}


def explosion_figure():
    looks = [bitmap("match/explosion_%d" % k, -32, -32, frames=[k, k]) for k in range(1, 17)]
    return {"w": 64, "h": 64, "frames": 16, "playing": True, "children": looks}


def flame_figure():
    """Stands 15 px above the tile centre (its depth), its picture on the
    centre; `flame_turn` takes the rotation, `flame_straight` or `flame_center`
    shows."""
    straight = looped("flame_straight", ["match/flame_straight_%d" % k for k in range(1, 11)], -20, -20)
    centre = looped("flame_center", ["match/flame_center_%d" % k for k in range(1, 11)], -20, -20)
    return {"w": 40, "h": 40, "frames": 10, "playing": True,
            "children": [clip("flame_turn", 0, 15, [straight, centre])]}


def bonuspack_figure():
    looks = [bitmap("match/bonus_%d" % k, -20, -20, frames=[k, k]) for k in range(1, 7)]
    return {"w": 40, "h": 40, "frames": 6, "children": looks}


def sudden_death_fall():
    """The fall onto a tile, drawn from the block's top-left; lands on look 9."""
    looks = [bitmap("tiles/sudden_death_fall_%d" % k, -12, -84, frames=[k, k]) for k in range(1, 15)]
    return {"w": 64, "h": 128, "frames": 14, "playing": True, "children": looks}


def animation_match_winner():
    """Look 1 is empty (no crown); the crown turns on looks 2 to 9."""
    looks = [bitmap("match/crown_win_%d" % k, -24, -64, frames=[k + 1, k + 1]) for k in range(1, 9)]
    return {"w": 48, "h": 48, "frames": 9, "children": looks}


def powerup_icons_row():
    names = ["shield", "bomb_up", "speed_up", "fire_up", "trap", "invisibility"]
    kids = [bitmap("match/hud_powerup_row", 0, 0)]
    for n in range(1, 7):
        looks = [bitmap("match/powerup_%s" % name, 0, 0, frames=[i + 1, i + 1]) for i, name in enumerate(names)]
        kids.append(clip("gui_powerup%d" % n, 7 + (n - 1) * 40, 5, looks, looks=6, visible=False))
    return {"w": 248, "h": 48, "children": kids}


def bonus_name_holder():
    """A short text over a name tag: look 1 hides it; from look 2 it rises
    and fades over a second."""
    plate = bitmap("match/bonus_tag", -32, 0, name="bonus_name_indicator")
    label = text("bonus_name", -100, 0, 200, 18, "", size=12, color=WHITE, align="center")
    body = clip("bonus_name_body", 0, 0, [plate, label], frames=[2, 20],
                tween=[{"frame": 2, "y": 0, "alpha": 1}, {"frame": 14, "y": -14, "alpha": 1},
                       {"frame": 20, "y": -20, "alpha": 0}])
    return {"w": 64, "h": 18, "frames": 20, "children": [body]}


def write(name, symbols):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as out:
        json.dump({"_generated_by": "assets/layouts/make_combat_layouts.py", "symbols": symbols}, out, indent=1)
        out.write("\n")


def main():
    write("combat_layouts.json", {
        "bomb_figure": bomb_figure(),
        "explosion_figure": explosion_figure(),
        "flame_figure": flame_figure(),
        "bonuspack_figure": bonuspack_figure(),
        "sudden_death_fall": sudden_death_fall(),
        "animation_match_winner": animation_match_winner(),
        "gui_powerup_icons_holder": powerup_icons_row(),
        "bonus_name_holder": bonus_name_holder(),
    })


if __name__ == "__main__":
    main()
