#!/usr/bin/env bash
# Whole matches over a real network with real delay. boomgrid-roomd and
# boomgrid-webd run in a network namespace of their own, each of the four
# computer players in another; every namespace has one tap device, plugged
# into a vde_switch of its own, and a wirefilter joins that switch to a hub
# switch with the link's delay and jitter (this kernel has no netem, so the
# delay lives in user space, on the cable). The server's cable is plain, so
# each client's own link is what it feels: one way 50-250 ms in all, each
# link with its own base and jitter.
#
#   tests/netdelay/run.sh [--bin DIR] [--matches N] [--keep]
#
# Needs root (namespaces and taps), ip, vde_switch and wirefilter (Debian's
# vde2, installed by scripts/setup). Exit 0 when N whole matches were played,
# the clients' digests agreed at every point and every client crowned the
# same winner (or none) at every match end, 1 otherwise, 77 when the machine cannot run it (said on stderr). Everything
# it made is torn down on any exit; --keep leaves its work folder with the
# logs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../../build/bin
matches=10
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --matches) matches=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--bin DIR] [--matches N] [--keep]" >&2; exit 2 ;;
  esac
done
bin=$(cd "$bin" && pwd)

cannot_run() { echo "netdelay: cannot run here: $*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || cannot_run "needs root for network namespaces and tap devices"
for tool in ip vde_switch wirefilter; do
  command -v "$tool" >/dev/null || cannot_run "$tool is missing (scripts/setup installs vde2)"
done
for program in boomgrid boomgrid-roomd boomgrid-webd; do
  [ -x "$bin/$program" ] || cannot_run "$bin/$program is not built"
done

# One way delay of each client's link: base+jitter, uniform. Together they
# span 50-250 ms, and no two clients are alike.
client_delays=(80+30U 130+30U 180+30U 220+30U)
players=${#client_delays[@]}
subnet=10.77.0
server_ip=$subnet.1
room_port=7700
web_port=8080

tag=bgnd$$
work=$(mktemp -d /tmp/boomgrid-netdelay.XXXXXX)
namespaces=()

teardown() {
  local status=$?
  set +e
  for ns in "${namespaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  done
  for pidfile in "$work"/*.pid; do
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  # The room server drains on SIGTERM; a few seconds, then no more waiting.
  for _ in $(seq 30); do
    local left=0
    for ns in "${namespaces[@]}"; do [ -n "$(ip netns pids "$ns" 2>/dev/null)" ] && left=1; done
    [ "$left" -eq 0 ] && break
    sleep 0.1
  done
  for ns in "${namespaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    ip netns delete "$ns" 2>/dev/null
  done
  if [ "$keep" -eq 1 ] || [ "$status" -ne 0 ]; then
    echo "netdelay: logs kept in $work" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT TERM

# A namespace with loopback up and tap0 at ADDRESS, tap0 plugged into its own switch.
make_namespace() {
  local ns=$1 address=$2
  ip netns add "$ns" || cannot_run "ip netns add failed (network namespaces not allowed?)"
  namespaces+=("$ns")
  ip netns exec "$ns" ip link set lo up
  ip netns exec "$ns" vde_switch -t tap0 -s "$work/$ns.switch" -daemon -p "$work/$ns.switch.pid" \
    || cannot_run "vde_switch could not open a tap device in $ns (/dev/net/tun?)"
  for _ in $(seq 50); do ip netns exec "$ns" ip link show tap0 >/dev/null 2>&1 && break; sleep 0.1; done
  ip netns exec "$ns" ip addr add "$address/24" dev tap0
  ip netns exec "$ns" ip link set tap0 up
}

# A cable from NS's switch to the hub, delayed both ways by DELAY.
cable() {
  local ns=$1 delay=$2
  wirefilter -v "$work/$ns.switch:$work/hub" -d "$delay" --daemon --pidfile "$work/$ns.cable.pid" </dev/null \
    || cannot_run "wirefilter failed"
}

vde_switch -s "$work/hub" -daemon -p "$work/hub.pid" || cannot_run "vde_switch failed"
make_namespace "${tag}s" "$server_ip"
cable "${tag}s" 0
for i in $(seq "$players"); do
  make_namespace "${tag}c$i" "$subnet.$((10 + i))"
  cable "${tag}c$i" "${client_delays[$((i - 1))]}"
done

# A TCP port of HOST answers from namespace NS within about ten seconds.
wait_port() {
  local ns=$1 host=$2 port=$3
  for _ in $(seq 100); do
    ip netns exec "$ns" bash -c "exec 3<>/dev/tcp/$host/$port" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The room is recorded whole, so a point the clients disagree on can be
# watched again (boomgrid --replay).
mkdir -p "$work/rec"
ip netns exec "${tag}s" env BOOMGRID_ROOM_RECORD_MAX_BYTES=$((256 * 1024 * 1024)) \
  "$bin/boomgrid-roomd" --listen "$server_ip:$room_port" --record "$work/rec" \
  >"$work/roomd.out" 2>"$work/roomd.log" &
ip netns exec "${tag}s" "$bin/boomgrid-webd" --listen "$server_ip:$web_port" \
  --room-servers "$server_ip:$room_port" --data-dir "$work/web" >"$work/webd.out" 2>"$work/webd.log" &
wait_port "${tag}s" "$server_ip" "$room_port" || { echo "netdelay: boomgrid-roomd did not start" >&2; exit 1; }
wait_port "${tag}c1" "$server_ip" "$web_port" || { echo "netdelay: boomgrid-webd not reachable over the cables" >&2; exit 1; }
echo "netdelay: network up: server $server_ip, clients one way ${client_delays[*]} ms"

client_pids=()
# Computer players taking quick games: the first creates the room, the
# others find it open and join.
for i in $(seq "$players"); do
  ip netns exec "${tag}c$i" env SDL_AUDIODRIVER=dummy "$bin/boomgrid" --headless --bot \
    --seed "$i" --web-root "http://$server_ip:$web_port/" --data-dir "$work/client$i" --trace \
    >"$work/client$i.out" 2>"$work/client$i.log" &
  client_pids+=($!)
  # The first creates the room; the others look for it once it is listed.
  if [ "$i" -eq 1 ]; then
    for _ in $(seq 120); do grep -q "^Screen: room_wait" "$work/client1.log" 2>/dev/null && break; sleep 0.5; done
  fi
  sleep 1
done

# Whole matches: every match start the creator announces (match_start_timer
# in a message any client sent, as its trace shows); a match is whole once
# the next has begun.
started() {
  cat "$work"/client*.log 2>/dev/null | grep -o 'DATA SENT: .*' | grep -o 'match_start_timer=[0-9]*' | sort -u | wc -l
}
ended() { local n; n=$(started); echo $((n > 0 ? n - 1 : 0)); }
limit_s=$((matches * 240))
start=$(date +%s)
while [ "$(ended)" -lt "$matches" ]; do
  if [ $(($(date +%s) - start)) -gt "$limit_s" ]; then
    echo "netdelay: only $(ended) of $matches matches ended within ${limit_s}s" >&2
    exit 1
  fi
  for i in $(seq "$players"); do
    if ! kill -0 "${client_pids[$((i - 1))]}" 2>/dev/null; then
      echo "netdelay: client $i ended early" >&2
      tail -5 "$work/client$i.log" >&2
      exit 1
    fi
  done
  sleep 5
done
echo "netdelay: $matches matches in $(($(date +%s) - start)) s"

# Every digest point: what each client sent for it (pl<N>digest=<point>:<hex>).
# Every point must find the clients alike, before sudden death and during it
# (counted apart, since the fallen blocks reach the others a message later
# and the digest brings them to the point by the clock).
status=0
python3 - "$work" "$players" <<'CHECK' || status=1
import collections, re, sys
work, players = sys.argv[1], int(sys.argv[2])
points = collections.defaultdict(dict)
starts, fallen = set(), []
for n in range(1, players + 1):
    for line in open(f"{work}/client{n}.log", errors="replace"):
        if "DATA SENT:" not in line:
            continue
        for player, point, digest in re.findall(r"pl(\d+)digest=(\d+):([0-9a-f]+)", line):
            points[int(point)][n] = digest
        starts.update(int(t) for t in re.findall(r"match_start_timer=(\d+)", line))
        stamp = re.search(r"alivetms=(\d+)", line)
        grid = re.search(r"maparr=(\S+?)(&|$)", line)
        if stamp and grid and re.search(r"(\[|~)3(~|\])", grid.group(1)):
            fallen.append(int(stamp.group(1)) - 30000)
starts = sorted(starts)
def in_sudden_death(point):
    begun = [s for s in starts if s <= point]
    return bool(begun) and any(begun[-1] <= f <= point + 50 for f in fallen)
compared = [p for p, by in points.items() if len(by) >= 2]
whole = [p for p, by in points.items() if len(by) == players]
apart = [(p, by) for p, by in sorted(points.items()) if len(set(by.values())) > 1]
late = [p for p, by in apart if in_sudden_death(p)]
odd = [(p, by) for p, by in apart if not in_sudden_death(p)]
for p, by in odd:
    print(f"netdelay: digest point {p} differs before sudden death: {by}", file=sys.stderr)
for p, by in apart:
    if in_sudden_death(p):
        print(f"netdelay: digest point {p} differs during sudden death: {by}", file=sys.stderr)
under = len([p for p in compared if in_sudden_death(p)])
print(f"netdelay: {len(points)} digest points, {len(compared)} compared, {len(whole)} from every client; "
      f"{len(compared) - under} before sudden death, {len(odd)} of them apart; {under} during it, {len(late)} apart")
# The crown: every client's decisions in order ("Match end at <stamp or
# once>, decided at <tms>, winner <ids or none>"), the n-th of each set side
# by side; a match whose end not every client decided is not compared.
ends = []
for n in range(1, players + 1):
    ends.append([(m.group(1), m.group(2).strip()) for m in
                 (re.search(r"Match end at (\S+), decided at \d+, winner (.*)$", line)
                  for line in open(f"{work}/client{n}.log", errors="replace")) if m])
decided = min(len(e) for e in ends)
split = [i for i in range(decided) if len({e[i][1] for e in ends}) > 1]
for i in split:
    print(f"netdelay: match end {i + 1} crowns differently: {[e[i] for e in ends]}", file=sys.stderr)
print(f"netdelay: {decided} match ends decided by every client, {decided - len(split)} with one winner (or none) "
      f"agreed: {' '.join(ends[0][i][1] if i not in split else '?' for i in range(decided))}")
sys.exit(1 if apart or not whole or split else 0)
CHECK
echo "netdelay: the room server named a client apart $(grep -c 'match digest' "$work/roomd.log") times"

# The recording watched again: a watcher's digest of every point beside the
# clients'; where they differ, the replay shows which client went its own way.
# The players' configuration is the shipped content's.
# The clients go first, so that the room ends and its file is closed.
for pid in "${client_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
for pid in "${client_pids[@]}"; do
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
done
sleep 1
for recording in "$work"/rec/*.rec; do
  [ -e "$recording" ] || { echo "netdelay: no recording was written" >&2; status=1; break; }
  "$bin/boomgrid" --replay "$recording" --replay-instant >"$recording.replay" 2>&1 || status=1
  watched=$(grep -c '^replay_point=.* players=[0-9]' "$recording.replay" || true)
  disagreeing=$(grep '^replay_point=.* players=[0-9]' "$recording.replay" | grep -c 'agree=0' || true)
  echo "netdelay: replay of $(basename "$recording"): $watched points the clients sent, the watcher apart from them at $disagreeing"
  grep '^replay_point=.* players=[0-9].* agree=0' "$recording.replay" | head -5 >&2 || true
done
exit "$status"
