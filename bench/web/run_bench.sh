#!/usr/bin/env bash
# Measures boomgrid-webd beside nginx serving a static file, with the same
# load tool (web_load; wrk as a cross-check when installed), on SQLite and on
# PostgreSQL, with 1 and 16 connections. The service and nginx each get one
# core of their own; the load tools run on other cores.
#
#   bench/web/run_bench.sh [BUILD_DIR]      (default: build)
# Environment: SERVER_CORE (14), NGINX_CORE (13), LOAD_CORES (7-12), PG_CORES (unset:
# PostgreSQL's processes run wherever the kernel puts them), SECONDS_EACH (5),
# SCENARIOS ("config login add_score"), CONNECTION_COUNTS ("1 16"), BACKENDS
# ("sqlite postgresql"), ARGON2 (1; 0 skips the bare argon2id loop),
# PAIRS (1: the configuration answer and nginx measured in turn so many times),
# NGINX_LOG (1: nginx writes an access log line per request, as the service does),
# ACCOUNTS_PER_CONNECTION (1: add_score on one account per connection; more
# spreads the load over that many accounts each, taken in turn),
# WORKER_THREADS and DB_CONNECTIONS (unset: the service's defaults for the
# backend, 8 workers on SQLite, 32 workers on 4 connections on PostgreSQL),
# SQLITE_SYNCHRONOUS (NORMAL; FULL
# flushes at every commit as PostgreSQL does by default), PG_SYNCHRONOUS_COMMIT
# (unset: the server's "on"; "off" waits for no flush, as SQLite's NORMAL).
# nginx (the static ceiling) comes from Debian's nginx package:
#   apt-get install nginx-light   (the bench only; the project does not need it)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin=$build/bin
server_core=${SERVER_CORE:-14}
nginx_core=${NGINX_CORE:-13}
load_cores=${LOAD_CORES:-7-12}
seconds=${SECONDS_EACH:-5}
read -r -a scenarios <<<"${SCENARIOS:-config login add_score}"
read -r -a connection_counts <<<"${CONNECTION_COUNTS:-1 16}"
read -r -a backends <<<"${BACKENDS:-sqlite postgresql}"
work=$(mktemp -d /tmp/boomgrid-web-bench.XXXXXX)
chmod 755 "$work"  # nginx's workers run as an unprivileged user
# The real content once it is complete, else the test fixture.
assets=${ASSETS_DIR:-assets}
[ -f "$assets/lang/languages.json" ] || assets=server/web/tests/fixtures/assets
port=18480
nginx_port=18481
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  kill "$(cat "$work/nginx.pid" 2>/dev/null)" 2>/dev/null || true
  stop_test_postgres 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=scripts/test_postgres.sh
source scripts/test_postgres.sh

# The postmaster and the processes it has started so far; the backends of
# the service's connections are forked later and inherit the postmaster's cores.
pin_postgres() {  # cores
  local postmaster
  postmaster=$(head -n 1 "$TEST_PG_DIR/data/postmaster.pid")
  for pid in "$postmaster" $(pgrep -P "$postmaster"); do taskset -a -c -p "$1" "$pid" >/dev/null; done
  echo "== PostgreSQL pinned to cores $1"
}

load() {  # scenario connections [extra web_load options]
  taskset -c "$load_cores" "$bin/web_load" --target "127.0.0.1:$port" --scenario "$1" --connections "$2" \
    --seconds "$seconds" ${ACCOUNTS_PER_CONNECTION:+--accounts-per-connection "$ACCOUNTS_PER_CONNECTION"} "${@:3}" ||
    echo "(web_load reported errors)"
}

start_webd() {  # db-url
  cat >"$work/webd.conf" <<CONF
listen_port = $port
data_dir = $work/data
io_threads = 1
${WORKER_THREADS:+worker_threads = $WORKER_THREADS}
${DB_CONNECTIONS:+db_connections = $DB_CONNECTIONS}
password_hash_concurrency = 1
login_limit_per_address = 0
# add_score sends one point per request back to back: a refill of a whole
# match's worth every millisecond keeps the gain bound from refusing them.
gain_match_ms = 1
sqlite_synchronous = ${SQLITE_SYNCHRONOUS:-NORMAL}
db = $1
assets_dir = $PWD/$assets
CONF
  taskset -c "$server_core" "$bin/boomgrid-webd" --config "$work/webd.conf" 2>"$work/webd.log" &
  webd_pid=$!
  pids+=("$webd_pid")
  for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$port/health" >/dev/null && return 0
    sleep 0.1
  done
  echo "boomgrid-webd did not start:"; cat "$work/webd.log"; exit 1
}

stop_webd() {
  echo "resident memory of boomgrid-webd: $(grep -E 'VmHWM' /proc/"$webd_pid"/status | tr -s ' ')"
  kill "$webd_pid"; wait "$webd_pid" 2>/dev/null || true
}

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); content from $assets"

if [ "${ARGON2:-1}" = 1 ]; then
  echo "== argon2id, bare loop (the service's default parameters)"
  taskset -c "$server_core" "$bin/argon2_loop" --threads 1 --seconds "$seconds"
fi

# nginx serving the very bytes of the signed configuration answer, from a file.
start_nginx() {
  # The service logs a line per request (log_requests), so nginx logs one
  # too, buffered as the service's log thread batches its writes; NGINX_LOG=0
  # turns it off, as the figures before 25 December 2026 (afternoon) had it.
  local nginx_access_log="access_log $work/nginx-access.log combined buffer=64k flush=1s;"
  [ "${NGINX_LOG:-1}" = 1 ] || nginx_access_log="access_log off;"
  command -v nginx >/dev/null || { echo "== nginx is not installed; skipping the static ceiling"; return 0; }
  mapfile -t request < <("$bin/web_load" --print-config-request)
  mkdir -p "$work/html"
  curl -s -X POST --data "${request[1]}" "http://127.0.0.1:$port${request[0]}" >"$work/html/static.txt"
  cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  ${nginx_access_log}
  server { listen 127.0.0.1:$nginx_port; root $work/html; keepalive_requests 1000000; }
}
CONF
  taskset -c "$nginx_core" nginx -c "$work/nginx.conf" -p "$work" &
  pids+=($!)
  sleep 0.5
  nginx_up=1
}

wrk_cross_check() {
  command -v wrk >/dev/null || return 0
  printf 'wrk.method = "POST"\nwrk.body = "%s"\nwrk.headers["Content-Type"] = "application/x-www-form-urlencoded"\n' \
    "${request[1]}" >"$work/post.lua"
  echo "== wrk cross-check, 16 connections (4 threads)"
  echo -n "nginx static:           "
  taskset -c "$load_cores" wrk -t4 -c16 -d"${seconds}s" --latency "http://127.0.0.1:$nginx_port/static.txt" |
    awk '/Requests\/sec/ {rps=$2} / 99%/ {p99=$2} END {print "rps=" rps " p99=" p99}'
  echo -n "webd get_client_config: "
  taskset -c "$load_cores" wrk -t4 -c16 -d"${seconds}s" --latency -s "$work/post.lua" \
    "http://127.0.0.1:$port${request[0]}" |
    awk '/Requests\/sec/ {rps=$2} / 99%/ {p99=$2} END {print "rps=" rps " p99=" p99}'
}

nginx_up=0
for backend in "${backends[@]}"; do
  if [ "$backend" = sqlite ]; then
    url="sqlite:$work/data/bench.sqlite3"
    mkdir -p "$work/data"
  else
    start_test_postgres >/dev/null
    url=$BOOMGRID_TEST_POSTGRES
    if [ -n "${PG_CORES:-}" ]; then pin_postgres "$PG_CORES"; fi
    # synchronous_commit is the operator's choice on the database side; the
    # default "on" waits for the log flush of every commit.
    if [ -n "${PG_SYNCHRONOUS_COMMIT:-}" ]; then url="$url?options=-c%20synchronous_commit%3D$PG_SYNCHRONOUS_COMMIT"; fi
  fi
  start_webd "$url"
  if [ "$backend" = sqlite ] && [ "$nginx_up" = 0 ]; then start_nginx; fi
  echo "== boomgrid-webd on $backend, one core"
  for scenario in "${scenarios[@]}"; do
    for connections in "${connection_counts[@]}"; do
      if [ "$backend" = sqlite ] && [ "$nginx_up" = 1 ] && [ "$scenario" = config ] &&
        { [ "$connections" = 1 ] || [ "$connections" = 16 ]; }; then
        # The service and nginx in turn with as many connections, PAIRS times,
        # so that each ratio compares two measurements seconds apart on a
        # shared machine whose speed drifts from minute to minute.
        for ((pair = 0; pair < ${PAIRS:-1}; pair++)); do
          load "$scenario" "$connections"
          echo "== nginx, static file of the same size ($(stat -c %s "$work/html/static.txt") bytes), one core"
          taskset -c "$load_cores" "$bin/web_load" --target "127.0.0.1:$nginx_port" --scenario static \
            --path /static.txt --connections "$connections" --seconds "$seconds" || echo "(web_load reported errors)"
          echo "== boomgrid-webd on $backend, one core"
        done
      else
        load "$scenario" "$connections" --user-prefix "$backend$connections"
      fi
    done
  done
  if [ "$backend" = sqlite ] && [ "$nginx_up" = 1 ]; then
    if [[ " ${scenarios[*]} " != *" config "* ]]; then
      echo "== nginx, static file of the same size ($(stat -c %s "$work/html/static.txt") bytes), one core"
      for connections in 1 16; do
        taskset -c "$load_cores" "$bin/web_load" --target "127.0.0.1:$nginx_port" --scenario static \
          --path /static.txt --connections "$connections" --seconds "$seconds" || echo "(web_load reported errors)"
      done
    fi
    wrk_cross_check
  fi
  stop_webd
  [ "$backend" = postgresql ] && stop_test_postgres
done
