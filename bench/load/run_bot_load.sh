#!/usr/bin/env bash
# The load test of real clients: ROOMS rooms of four computer players (whole
# headless games, several processes of bot_rooms, several bots each) against
# one boomgrid-roomd pinned to one core, measured for SECONDS:
#  - the room server's CPU (its /proc stat over the window);
#  - bytes per second per player, both ways, read from the kernel's own
#    counters of the server's sockets (ss: bytes_received and bytes_acked);
#  - the relay's p99 from send to arrival: room_loadgen's probe players,
#    five rooms of four, sending among themselves beside the bots, once
#    against the idle server before the bots come (the baseline) and once
#    under the bots' load;
#  - the bots' own CPU per bot (each bot_rooms process reports its own).
#   bench/load/run_bot_load.sh [BIN_DIR]
# Environment: ROOMS (100), PROCESSES (4), SECONDS_MEASURED (60), WARMUP (50),
# SERVER_CORE (14), BOT_CORES (11-13), WEB_CORES (the bot cores), SKILL (2),
# PROBES (20), ROOM_PORT (7790), WEB_PORT (8790). Run it alone on its cores:
# on a shared machine take the benchmark lock around it.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
rooms=${ROOMS:-100}
processes=${PROCESSES:-4}
seconds=${SECONDS_MEASURED:-${SECONDS_RUN:-60}}
warmup=${WARMUP:-50}
server_core=${SERVER_CORE:-14}
bot_cores=${BOT_CORES:-11-13}
web_cores=${WEB_CORES:-$bot_cores}
skill=${SKILL:-2}
probes=${PROBES:-20}
room_port=${ROOM_PORT:-7790}
web_port=${WEB_PORT:-8790}

work=$(mktemp -d /tmp/boomgrid-bot-load.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Every bot comes from 127.0.0.1: the per-address limits are the only ones raised.
cat >"$work/roomd.conf" <<CONF
max_connections_per_address=20000
max_rooms_per_address=20000
room_list_limit=20000
room_list_max_bytes=2097152
write_queue_limit=4194304
room_lists_per_second=1000
room_list_burst=1000
CONF
cat >"$work/webd.conf" <<CONF
max_connections_per_address=20000
login_limit_per_address=1000000
log_requests=false
CONF

taskset -c "$server_core" "$bin/boomgrid-roomd" --listen "127.0.0.1:$room_port" --config "$work/roomd.conf" \
  2>"$work/roomd.log" &
roomd=$!
pids+=("$roomd")
taskset -c "$web_cores" "$bin/boomgrid-webd" --listen "127.0.0.1:$web_port" --config "$work/webd.conf" \
  --room-servers "127.0.0.1:$room_port" --data-dir "$work/web" 2>"$work/webd.log" &
pids+=($!)
for port in "$room_port" "$web_port"; do
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "run_bot_load: nothing listens on $port" >&2; exit 1; }
done

probe() {  # LABEL SECONDS
  taskset -c "$web_cores" "$bin/room_loadgen" --port "$room_port" -n "$probes" --threads 2 --warmup 2 \
    --seconds "$2" --server-pid "$roomd" | sed "s/^RESULT /PROBE $1 /"
}
# The probes' own rooms alone: the relay's latency without the bots.
probe idle 20

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Each of the server's client sockets: the peer, bytes received from it and
# bytes it acknowledged (sent to it and arrived).
socket_bytes() {
  ss -tinH state established "( sport = :$room_port )" |
    awk '/^[0-9]/ { peer = $NF; next }
         { for (i = 1; i <= NF; i++) { if ($i ~ /^bytes_received:/) { split($i, a, ":"); r = a[2] }
                                       if ($i ~ /^bytes_acked:/) { split($i, b, ":"); s = b[2] } } }
         /bytes_/ { print peer, r + 0, s + 0; r = 0; s = 0 }'
}

per_process=$((rooms / processes))
for p in $(seq 0 $((processes - 1))); do
  taskset -c "$bot_cores" "$bin/bot_rooms" --web-root "http://127.0.0.1:$web_port/" --rooms "$per_process" --stagger-ms 150 \
    --first-room $((p * per_process)) --skill "$skill" --seed $((p + 1)) --warmup "$warmup" --seconds "$seconds" \
    --data-dir "$work/bots$p" >"$work/bots$p.out" 2>"$work/bots$p.log" &
  pids+=($!)
done
bot_pids=("${pids[@]:2}")

# The bots' processes measure from the end of their warm-up; so does this.
sleep "$warmup"
socket_bytes >"$work/sockets0.txt"
cpu0=$(cpu_ticks "$roomd")
start=$(date +%s.%N)
probe loaded "$((seconds - 4))" >"$work/probe_loaded.txt" &
probe_pid=$!
sleep "$seconds"
socket_bytes >"$work/sockets1.txt"
cpu1=$(cpu_ticks "$roomd")
end=$(date +%s.%N)
wait "$probe_pid"
cat "$work/probe_loaded.txt"
for pid in "${bot_pids[@]}"; do wait "$pid" || true; done
cat "$work"/bots*.out

hz=$(getconf CLK_TCK)
# Only the bots' sockets, the ones open before the probes came, still open at the end.
awk -v c0="$cpu0" -v c1="$cpu1" -v hz="$hz" -v t0="$start" -v t1="$end" '
  FNR == NR { r0[$1] = $2; s0[$1] = $3; next }
  ($1 in r0) { n++; din += $2 - r0[$1]; dout += $3 - s0[$1] }
  END { wall = t1 - t0
        printf "LOAD players=%d server_cpu=%.3f bytes_in_per_player_s=%.0f bytes_out_per_player_s=%.0f\n",
          n, (c1 - c0) / hz / wall, din / wall / n, dout / wall / n }' "$work/sockets0.txt" "$work/sockets1.txt"
