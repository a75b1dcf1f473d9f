#!/usr/bin/env bash
# Runs room_list_flood against boomgrid-roomd RUNS times (default 3), the
# server pinned to SERVER_CORE (default 2) and the flood on FLOOD_CORES
# (default 4-13), and prints each run's RESULT line; take the median.
#   bench/room/run_room_list_flood.sh [BIN_DIR] [ROOMD]
set -euo pipefail
bin=${1:-build/bin}
roomd=${2:-$bin/boomgrid-roomd}
runs=${RUNS:-3}
port=${PORT:-7712}
for _ in $(seq "$runs"); do
  taskset -c "${SERVER_CORE:-2}" "$roomd" --listen "127.0.0.1:$port" 2>/dev/null &
  pid=$!
  sleep 0.5
  taskset -c "${FLOOD_CORES:-4-13}" "$bin/room_list_flood" --port "$port" --seconds "${SECONDS_MEASURED:-5}" --creators "${CREATORS:-30}" |
    grep -E "RESULT|answers" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 1
done
