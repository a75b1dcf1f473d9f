#!/bin/bash
# Runs the game in a window on the X display of xvfb-run and types into it
# through the X server once the script has the form ready:
#   type_in_window.sh BOOMGRID SCRIPT WEB_ROOT DATA_DIR
# The window is 735x450 at the stage's own scale, so stage points are
# window points: the form's fields and its button sit where the login
# panels' layout (assets/layouts/make_login_layouts.py) puts them.
set -u
game=$1 script=$2 web_root=$3 data_dir=$4
rm -f typing_ready.png
SDL_AUDIODRIVER=dummy "$game" --script "$script" --web-root "$web_root" --data-dir "$data_dir" &
pid=$!
for _ in $(seq 300); do
  [ -s typing_ready.png ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -s typing_ready.png ]; then
  window=$(xdotool search --sync --onlyvisible --name '^Boomgrid$' | head -1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # The user name field has the focus already: the keyboard goes there.
  xdotool mousemove --window "$window" 452 175
  xdotool type --delay 40 'Kim42'
  # A click into the password field, then the keyboard again.
  xdotool mousemove --window "$window" 452 219 click 1
  xdotool type --delay 40 'abc123'
  # Enter closes the keyboard and submits nothing; the button does.
  xdotool key Return
  xdotool mousemove --window "$window" 452 319 click 1
fi
wait "$pid"
