#!/usr/bin/env python3
"""Medians of several run_bench.sh logs, and the ratios the goals name.

  bench/web/summarize_web_bench.py LOG [LOG ...]

Each log is one run of bench/web/run_bench.sh. Prints, per backend, scenario
and connection count, the median requests per second over the logs with every
figure; then signed configuration answers against nginx's static file and
PostgreSQL's add_score against SQLite's, each ratio taken within one run (the
k-th figure of one against the k-th of the other, when a run measured them
in turn several times: PAIRS) and the median of those.
"""
import re
import statistics
import sys
from collections import defaultdict

SECTION = re.compile(r"^== (?:boomgrid-webd on (\w+)|(nginx))")
FIGURE = re.compile(r"^scenario=(\w+) connections=(\d+) requests=\d+ errors=(\d+) rps=(\d+)")


def read_run(path):
    figures = {}
    section = None
    with open(path, encoding="utf-8") as log:
        for line in log:
            if m := SECTION.match(line):
                section = m.group(1) or m.group(2)
            elif (m := FIGURE.match(line)) and section:
                scenario, connections, errors, rps = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
                figures.setdefault((section, scenario, connections), []).append(rps if errors == 0 else None)
    return figures


def median_text(values):
    known = [v for v in values if v is not None]
    if not known:
        return "n/a"
    return f"{statistics.median(known):,.2f}" if isinstance(known[0], float) else f"{statistics.median(known):,.0f}"


def paired(out, mine, theirs):
    """The median of one run's pairwise ratios, appended to out."""
    pairs = [a / b for a, b in zip(mine or [], theirs or []) if a and b]
    if pairs:
        out.append(statistics.median(pairs))


def main(paths):
    runs = [read_run(p) for p in paths]
    keys = sorted({k for run in runs for k in run})
    print(f"{len(runs)} runs")
    for key in keys:
        values = [v for run in runs for v in run.get(key, [None])]
        shown = " ".join("err" if v is None else str(v) for v in values)
        print(f"{key[0]:>10} {key[1]:>9} {key[2]:>3} conns: median {median_text(values):>8}   ({shown})")
    ratios = defaultdict(list)
    for run in runs:
        for connections in (1, 16):
            paired(ratios[f"config / nginx static, {connections} conns"], run.get(("sqlite", "config", connections)),
                   run.get(("nginx", "static", connections)))
        for connections in (1, 16, 64):
            paired(ratios[f"PostgreSQL / SQLite add_score, {connections} conns"],
                   run.get(("postgresql", "add_score", connections)), run.get(("sqlite", "add_score", connections)))
    for name, values in ratios.items():
        if not values:
            continue
        print(f"{name}: median {median_text(values)}   ({' '.join(f'{v:.2f}' for v in values)})")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
