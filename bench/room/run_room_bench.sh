#!/usr/bin/env bash
# Runs the room server load scenario: for each client count, boomgrid-roomd
# and then the bare relay, each pinned to one core, against room_loadgen on
# other cores. Prints one RESULT line per run.
#   bench/room/run_room_bench.sh [BIN_DIR] [COUNTS...]
# Environment: SERVER_CORE (default 2), LOADGEN_CORES (default 4-13),
# SECONDS_MEASURED (default 10), WARMUP (default 3), THREADS (default 8).
set -euo pipefail
bin=${1:-build/bin}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1000 5000 10000)
server_core=${SERVER_CORE:-2}
loadgen_cores=${LOADGEN_CORES:-4-13}
measured=${SECONDS_MEASURED:-10}
warmup=${WARMUP:-3}
threads=${THREADS:-8}
port=${PORT:-7711}

config=$(mktemp)
trap 'rm -f "$config"' EXIT
cat >"$config" <<CONF
max_connections=60000
max_connections_per_address=60000
max_rooms=20000
room_list_limit=20000
write_queue_limit=4194304
CONF
ulimit -n 65536 2>/dev/null || true

run() {
  local mode=$1 n=$2 pid
  if [ "$mode" = room ]; then
    taskset -c "$server_core" "$bin/boomgrid-roomd" --listen "127.0.0.1:$port" --config "$config" 2>/dev/null &
  else
    taskset -c "$server_core" "$bin/room_bare_relay" --listen "127.0.0.1:$port" 2>/dev/null &
  fi
  pid=$!
  sleep 0.5
  taskset -c "$loadgen_cores" "$bin/room_loadgen" --port "$port" --mode "$mode" -n "$n" --threads "$threads" \
    --warmup "$warmup" --seconds "$measured" --server-pid "$pid" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 1
}

for n in "${counts[@]}"; do
  run room "$n"
  run bare "$n"
done
