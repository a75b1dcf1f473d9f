#!/usr/bin/env bash
# Runs N room servers at once, each pinned to a core of its own with a load
# generator of its own (rooms of four, one line per 200 ms), and prints each
# server's RESULT line: the players held grow linearly when every server keeps
# its p99 at the load one server holds alone.
#   bench/room/run_room_scaling.sh [BIN_DIR] N CLIENTS_PER_SERVER
# Environment: SERVER_CORES (default "14 13 12 11 10 9 8 7", the first N are
# used: the benchmark cores first), LOADGEN_CORES (default 0-6, shared by the
# generators), THREADS (default 2 per generator), SECONDS_MEASURED (8),
# WARMUP (3), NICE (0), PORT (7811).
set -euo pipefail
bin=${1:-build/bin}
n=${2:-1}
clients=${3:-2000}
read -r -a cores <<<"${SERVER_CORES:-14 13 12 11 10 9 8 7}"
loadgen_cores=${LOADGEN_CORES:-0-6}
threads=${THREADS:-2}
measured=${SECONDS_MEASURED:-8}
warmup=${WARMUP:-3}
niceness=${NICE:-0}
base_port=${PORT:-7811}

config=$(mktemp)
out=$(mktemp -d)
trap 'rm -rf "$config" "$out"' EXIT
printf 'max_connections=60000\nmax_connections_per_address=60000\nmax_rooms=20000\nroom_list_limit=20000\nwrite_queue_limit=4194304\n' >"$config"

# Every room comes from one address here (through the environment, which
# builds that lack the setting ignore).
export BOOMGRID_ROOM_MAX_ROOMS_PER_ADDRESS=20000 BOOMGRID_ROOM_ROOM_LIST_MAX_BYTES=2097152

servers=()
for ((i = 0; i < n; ++i)); do
  nice -n "$niceness" taskset -c "${cores[$i]}" "$bin/boomgrid-roomd" --listen "127.0.0.1:$((base_port + i))" \
    --config "$config" 2>/dev/null &
  servers+=($!)
done
sleep 0.5
generators=()
for ((i = 0; i < n; ++i)); do
  nice -n "$niceness" taskset -c "$loadgen_cores" "$bin/room_loadgen" --port "$((base_port + i))" --mode room \
    -n "$clients" --threads "$threads" --warmup "$warmup" --seconds "$measured" --server-pid "${servers[$i]}" \
    >"$out/$i.txt" &
  generators+=($!)
done
for pid in "${generators[@]}"; do wait "$pid" || true; done
for pid in "${servers[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null || true; done
for ((i = 0; i < n; ++i)); do sed "s/^RESULT /RESULT servers=$n core=${cores[$i]} /" "$out/$i.txt"; done
