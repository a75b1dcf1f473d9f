#!/usr/bin/env python3
"""Bytes per second per player in a four-player match with bombs, measured on
the wire: boomgrid-webd and boomgrid-roomd as their own processes on
loopback, four headless games as their own processes on the real clock, each
driven by a script written here. Every player keeps bombing from its corner:
it steps out, drops a bomb, steps back and aside out of the cross, waits for
the explosion and steps back, round after round (blocks break, packs drop,
the creator sends the changed maps). Each game prints what its room socket
has read and written, and the shared clock, when all four are in the match
and again after the last round; the difference over the clock's time is the
player's rate. The baseline is the same match with everyone standing still
(the keep-alive and the clock's pings alone).

    bench/match/match_bytes.py [--build build] [--runs 3] [--rounds 8]

Prints one line per player and run, then the medians over the runs.
"""

import argparse
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

INTRO = """wait_visible button_skip_intro 10000
wait 400
tap button_skip_intro
wait 200
tap button_skip_intro
wait_screen start_screen 20000
wait_visible button_lan_english 10000
tap button_lan_english
wait_hidden gui_client_config_loader 10000
tap button_start_game
wait_screen login_screen 5000
wait_visible button_play_as_guest 5000
tap button_play_as_guest
wait_visible char_choose_button_done 5000
tap char_choose_button_done
wait_visible button_join_create_game 5000
tap button_join_create_game
wait_screen room_list 10000
"""

CREATE = """wait_visible lx_create_room_button 10000
tap lx_create_room_button
wait_visible lobbex_create_room_fleet 2000
type d2roomname Bytes
tap create_room_ok
wait_screen room_wait 5000
get plid
wait_field rw_player_count 4
wait_field tms_known true
tap rw_start_button
wait_screen match 5000
"""

JOIN = """wait_visible room_item_0 10000
tap room_item_0
wait_screen room_wait 5000
get plid
wait_screen match 20000
"""

WINDOW = """table tms
get room_bytes_read
get room_bytes_written
"""

# Per corner: the key out of the corner and back, the key aside and back,
# and the target entries (pixels) that show each step taken.
CORNERS = {
    1: dict(out="right", back="left", aside="down", home="up", x=20, y=20, dx=40, dy=40),
    2: dict(out="left", back="right", aside="up", home="down", x=660, y=340, dx=-40, dy=-40),
    3: dict(out="right", back="left", aside="up", home="down", x=20, y=340, dx=40, dy=-40),
    4: dict(out="left", back="right", aside="down", home="up", x=660, y=20, dx=-40, dy=40),
}


def step(plid, key, axis, value):
    return ("key_down %s\nwait_table pl%d%stg %d\nkey_up %s\nwait_table pl%d%s %d\n"
            % (key, plid, axis, value, key, plid, axis, value))


def bombing_round(plid):
    c = CORNERS[plid]
    return (step(plid, c["out"], "x", c["x"] + c["dx"])
            + "key_down space\nwait_field my_active_bomb_number 1\nkey_up space\n"
            + step(plid, c["back"], "x", c["x"])
            + step(plid, c["aside"], "y", c["y"] + c["dy"])
            + "wait_field my_active_bomb_number 0\n"
            + step(plid, c["home"], "y", c["y"]))


def script(plid, rounds, idle_ms):
    text = INTRO + (CREATE if plid == 1 else JOIN) + "wait_field alive_player_amount 4\n" + WINDOW
    if idle_ms:
        text += "wait %d\n" % idle_ms
    for _ in range(rounds):
        text += bombing_round(plid)
    # Everyone's window ends before anyone leaves.
    return text + WINDOW + "wait 3000\n"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, limit=10):
    end = time.time() + limit
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def printed(output, name):
    return [line.split("=", 1)[1] for line in output.splitlines() if line.startswith(name + "=")]


def one_run(build, rounds, idle_ms):
    with tempfile.TemporaryDirectory(prefix="boomgrid-bytes-") as folder:
        room_port, web_port = free_port(), free_port()
        log = open(os.path.join(folder, "servers.log"), "w")
        servers = [
            subprocess.Popen([os.path.join(build, "bin/boomgrid-roomd"), "--listen", "127.0.0.1:%d" % room_port],
                             stdout=log, stderr=log),
            subprocess.Popen([os.path.join(build, "bin/boomgrid-webd"), "--listen", "127.0.0.1:%d" % web_port,
                              "--room-servers", "127.0.0.1:%d" % room_port, "--data-dir",
                              os.path.join(folder, "web")], stdout=log, stderr=log),
        ]
        try:
            if not (wait_listening(room_port) and wait_listening(web_port)):
                sys.exit("the servers did not start")
            games = {}
            for plid in (1, 2, 3, 4):
                path = os.path.join(folder, "player%d.script" % plid)
                with open(path, "w") as f:
                    f.write(script(plid, rounds, idle_ms))
                out_path = os.path.join(folder, "player%d.out" % plid)
                games[plid] = (subprocess.Popen(
                    [os.path.join(build, "bin/boomgrid"), "--headless", "--script", path, "--web-root",
                     "http://127.0.0.1:%d/" % web_port, "--data-dir", os.path.join(folder, "data%d" % plid)],
                    stdout=open(out_path, "w"), stderr=subprocess.PIPE, text=True), out_path)
                # Seated one after another, each in the slot its script is written for.
                end = time.time() + 60
                while "plid=" not in open(out_path).read():
                    if time.time() > end or games[plid][0].poll() is not None:
                        sys.exit("player %d did not get into the room: %s" % (plid, games[plid][0].stderr.read()))
                    time.sleep(0.1)
            results = {}
            for plid, (game, out_path) in games.items():
                _, err = game.communicate(timeout=300)
                out = open(out_path).read()
                if game.returncode != 0:
                    sys.exit("player %d failed: %s" % (plid, err.strip()))
                if printed(out, "plid") != [str(plid)]:
                    sys.exit("player %d got slot %s" % (plid, printed(out, "plid")))
                tms = [float(v) for v in printed(out, "tms")]
                read = [int(v) for v in printed(out, "room_bytes_read")]
                written = [int(v) for v in printed(out, "room_bytes_written")]
                seconds = (tms[1] - tms[0]) / 1000
                results[plid] = ((read[1] - read[0]) / seconds, (written[1] - written[0]) / seconds, seconds)
            return results
        finally:
            for server in servers:
                server.terminate()
                server.wait()
            log.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=8)
    args = parser.parse_args()
    for label, rounds, idle_ms in (("standing still", 0, 30000), ("bombing", args.rounds, 0)):
        downs, ups = {p: [] for p in (1, 2, 3, 4)}, {p: [] for p in (1, 2, 3, 4)}
        for run in range(args.runs):
            for plid, (down, up, seconds) in sorted(one_run(args.build, rounds, idle_ms).items()):
                downs[plid].append(down)
                ups[plid].append(up)
                print("%s, run %d, player %d: %.0f B/s down, %.0f B/s up over %.1f s"
                      % (label, run + 1, plid, down, up, seconds), flush=True)
        for plid in (1, 2, 3, 4):
            print("%s, median of %d, player %d%s: %.0f B/s down, %.0f B/s up"
                  % (label, args.runs, plid, " (creator)" if plid == 1 else "",
                     statistics.median(downs[plid]), statistics.median(ups[plid])), flush=True)


if __name__ == "__main__":
    main()
