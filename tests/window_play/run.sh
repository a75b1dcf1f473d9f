#!/usr/bin/env bash
# A person plays alone in the window, under Xvfb, as scripts/play starts the
# game on a fresh machine: person.script is the person's input, the
# screenshots go to OUT (default build/screenshots/play). The game's data
# folder is a fresh one, so it is a first run.
#   tests/window_play/run.sh [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screenshots/play}" && cd "${1:-$root/build/screenshots/play}" && pwd)
data=$(mktemp -d /tmp/boomgrid-play.XXXXXX)
trap 'rm -rf "$data"' EXIT
sed "s|@OUT@|$out|g" "$here/person.script" >"$data/person.script"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x900x24" \
  "$root/scripts/play" --script "$data/person.script" --bots 3 --data-dir "$data/home" --window-size 735x450
echo "window_play: screenshots in $out"
