#!/usr/bin/env bash
# Runs the room server load scenario: for each run and each client count,
# boomgrid-roomd and room_epoll_relay one after the other (so that the
# machine's changing load falls on both alike), each pinned to one core,
# against room_loadgen on other cores. Prints one RESULT line per run; feed
# them to summarize_room_bench.py.
#   bench/room/run_room_bench.sh [BIN_DIR] [COUNTS...]
# Environment: RUNS (default 3), MODES (default "room relay"; "room=DIR" runs
# the boomgrid-roomd of DIR and labels its lines with DIR's last name, e.g.
# "room=/tmp/before" for a comparison with an earlier build), SERVER_CORE
# (default 14), LOADGEN_CORES (default 7-10: four cores of its own; crowded
# beside the server, the generator moves the latency more than the server
# does), SECONDS_MEASURED (default 8), WARMUP (default 3), THREADS (default
# 4), PORT (default 7711), NICE (default 0; a negative value such as -10 keeps
# other builds on a shared machine from taking the server's and the
# generator's cores).
set -euo pipefail
bin=${1:-build/bin}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(2000 4000 6000)
runs=${RUNS:-3}
read -r -a modes <<<"${MODES:-room relay}"
server_core=${SERVER_CORE:-14}
loadgen_cores=${LOADGEN_CORES:-7-10}
measured=${SECONDS_MEASURED:-8}
warmup=${WARMUP:-3}
threads=${THREADS:-4}
port=${PORT:-7711}
niceness=${NICE:-0}

config=$(mktemp)
trap 'rm -f "$config"' EXIT
cat >"$config" <<CONF
max_connections=60000
max_connections_per_address=60000
max_rooms=20000
room_list_limit=20000
write_queue_limit=4194304
CONF

# Every room comes from one address, and the generator reads one list of them
# all; set through the environment, so that earlier builds that lack the
# settings still start.
export BOOMGRID_ROOM_MAX_ROOMS_PER_ADDRESS=20000 BOOMGRID_ROOM_ROOM_LIST_MAX_BYTES=2097152

run() {
  local mode=$1 n=$2 pid label=$1 roomd=$bin/boomgrid-roomd
  if [[ "$mode" == room=* ]]; then
    roomd=${mode#room=}/boomgrid-roomd
    label=$(basename "${mode#room=}")
    mode=room
  fi
  if [ "$mode" = room ]; then
    nice -n "$niceness" taskset -c "$server_core" "$roomd" --listen "127.0.0.1:$port" --config "$config" 2>/dev/null &
  else
    nice -n "$niceness" taskset -c "$server_core" "$bin/room_epoll_relay" --listen "127.0.0.1:$port" 2>/dev/null &
  fi
  pid=$!
  sleep 0.5
  nice -n "$niceness" taskset -c "$loadgen_cores" "$bin/room_loadgen" --port "$port" --mode "$mode" -n "$n" \
    --threads "$threads" --warmup "$warmup" --seconds "$measured" --server-pid "$pid" | sed "s/ mode=$mode / mode=$label /" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 1
}

for ((r = 1; r <= runs; ++r)); do
  for n in "${counts[@]}"; do
    for mode in "${modes[@]}"; do run "$mode" "$n"; done
  done
done
