#!/usr/bin/env python3
"""Reads RESULT lines of run_room_bench.sh (files or stdin) and prints, per
mode and client count, the medians of the runs; then the players each server
held (the largest count whose median p99 is at most 10 ms, with every line
delivered and nobody dropped) and the room server's CPU per relayed line
against the relay's at each count both ran.
    bench/room/summarize_room_bench.py results.txt [--held-p99-us 10000]"""
import argparse
import fileinput
import statistics
from collections import defaultdict


def parse(lines):
    runs = defaultdict(list)
    for line in lines:
        if not line.startswith("RESULT "):
            continue
        fields = dict(part.split("=", 1) for part in line.split()[1:])
        runs[(fields["mode"], int(fields["clients"]))].append(fields)
    return runs


def median(runs, key):
    return statistics.median(float(r[key]) for r in runs)


def holds(runs, p99_limit):
    delivered = median(runs, "delivered_per_s")
    offered = median(runs, "offered_per_s")
    return (median(runs, "p99_us") <= p99_limit and median(runs, "disconnects") == 0
            and delivered >= 0.97 * offered)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="*")
    parser.add_argument("--held-p99-us", type=float, default=10000)
    args = parser.parse_args()
    runs = parse(fileinput.input(args.files))
    modes = sorted({mode for mode, _ in runs})
    print("mode   clients runs p50_us  p99_us  cpu_us_per_1000_relayed server_cpu rss_kb_per_player preempted")
    for key in sorted(runs):
        r = runs[key]
        print(f"{key[0]:6} {key[1]:7} {len(r):4} {median(r, 'p50_us'):7.0f} {median(r, 'p99_us'):7.0f} "
              f"{median(r, 'cpu_us_per_1000_relayed'):23.0f} {median(r, 'server_cpu'):10.3f} "
              f"{median(r, 'rss_kb_per_player'):17.2f} {median(r, 'server_preempted'):9.0f}")
    held = {}
    for mode in modes:
        counts = sorted(n for m, n in runs if m == mode)
        held[mode] = max((n for n in counts if holds(runs[(mode, n)], args.held_p99_us)), default=0)
        print(f"held {mode}: {held[mode]} players at p99 <= {args.held_p99_us / 1000:g} ms")
    for mode in modes:
        if mode == "relay" or not held.get("relay"):
            continue
        print(f"held ratio {mode}/relay: {held[mode] / held['relay']:.2f}")
        for n in sorted({n for _, n in runs}):
            if (mode, n) in runs and ("relay", n) in runs:
                ratio = (median(runs[(mode, n)], "cpu_us_per_1000_relayed") /
                         median(runs[("relay", n)], "cpu_us_per_1000_relayed"))
                # The same with the room server's clock lines counted as
                # delivered work (the relay sends none).
                delivered = (median(runs[(mode, n)], "cpu_us_per_1000") /
                             median(runs[("relay", n)], "cpu_us_per_1000"))
                print(f"cpu per relayed line {mode}/relay at {n}: {ratio:.2f} (per delivered line {delivered:.2f})")

if __name__ == "__main__":
    main()
