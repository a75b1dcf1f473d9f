#!/usr/bin/env bash
# Several boomgrid-webd instances on one throwaway PostgreSQL, each on a core
# of its own with a load of its own, all measured at once: the way the
# service grows past one machine (ARCHITECTURE: several instances behind a
# balancer on one PostgreSQL). Beside them, one instance on SQLite on the
# first core, the single machine's figure. The two are measured in turn RUNS
# times; each run prints every instance's add_score rate, the sums and their
# ratio, and the end prints the median ratio.
#
#   bench/web/run_scale_out.sh [BUILD_DIR]      (default: build)
# Environment: SERVER_CORES (10 11: one instance per core listed), LOAD_CORES
# (7-8 12-13: one load per instance, in the same order), PG_CORES (2-5),
# CONNECTIONS (16 per instance), SECONDS_EACH (10), RUNS (3).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin=$build/bin
read -r -a server_cores <<<"${SERVER_CORES:-10 11}"
read -r -a load_cores <<<"${LOAD_CORES:-7-8 12-13}"
pg_cores=${PG_CORES:-2-5}
connections=${CONNECTIONS:-16}
seconds=${SECONDS_EACH:-10}
runs=${RUNS:-3}
sqlite_port=18490
[ "${#server_cores[@]}" = "${#load_cores[@]}" ] || { echo "SERVER_CORES and LOAD_CORES differ in length"; exit 2; }
work=$(mktemp -d /tmp/boomgrid-web-scale.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_test_postgres 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=scripts/test_postgres.sh
source scripts/test_postgres.sh

start_webd() {  # name port core db-url
  mkdir -p "$work/$1"
  # As in run_bench.sh: a gain bound that never refuses one point per request.
  cat >"$work/$1/webd.conf" <<CONF
listen_port = $2
data_dir = $work/$1
io_threads = 1
password_hash_concurrency = 1
login_limit_per_address = 0
gain_match_ms = 1
db = $4
assets_dir = $PWD/server/web/tests/fixtures/assets
CONF
  taskset -c "$3" "$bin/boomgrid-webd" --config "$work/$1/webd.conf" 2>"$work/$1/webd.log" &
  pids+=($!)
  for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$2/health" >/dev/null && return 0
    sleep 0.1
  done
  echo "boomgrid-webd $1 did not start:"; cat "$work/$1/webd.log"; exit 1
}

measure() {  # instances backend first-port: one load per instance at once; prints each and sets total
  local loads=()
  for ((i = 0; i < $1; i++)); do
    taskset -c "${load_cores[$i]}" "$bin/web_load" --target "127.0.0.1:$(($3 + i))" --scenario add_score \
      --connections "$connections" --seconds "$seconds" --user-prefix "$2$i" >"$work/load-$2-$i.txt" &
    loads+=($!)
  done
  wait "${loads[@]}"
  total=0
  for ((i = 0; i < $1; i++)); do
    echo "$2 instance $i (core ${server_cores[$i]}): $(cat "$work/load-$2-$i.txt")"
    total=$((total + $(sed -n 's/.* rps=\([0-9]*\).*/\1/p' "$work/load-$2-$i.txt")))
  done
  echo "$2 instances=$1 connections_each=$connections total_rps=$total"
}

start_webd sqlite "$sqlite_port" "${server_cores[0]}" "sqlite:$work/bench.sqlite3"
start_test_postgres >/dev/null
postmaster=$(head -n 1 "$TEST_PG_DIR/data/postmaster.pid")
for pid in "$postmaster" $(pgrep -P "$postmaster"); do taskset -a -c -p "$pg_cores" "$pid" >/dev/null; done
for i in "${!server_cores[@]}"; do start_webd "pg$i" $((18500 + i)) "${server_cores[$i]}" "$BOOMGRID_TEST_POSTGRES"; done
# Each instance is idle while the other backend is measured.
ratios=()
for ((run = 1; run <= runs; run++)); do
  echo "== run $run: one instance on SQLite, core ${server_cores[0]}"
  measure 1 sqlite "$sqlite_port"
  sqlite_total=$total
  echo "== run $run: ${#server_cores[@]} instances on one PostgreSQL (cores $pg_cores), cores ${server_cores[*]}"
  measure "${#server_cores[@]}" postgresql 18500
  ratios+=("$(awk -v a="$total" -v b="$sqlite_total" 'BEGIN { printf "%.2f", a / b }')")
  echo "run $run: PostgreSQL instances / SQLite instance = ${ratios[-1]}"
done
echo "median PostgreSQL instances / SQLite instance over $runs runs: $(printf '%s\n' "${ratios[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }') (${ratios[*]})"
