# Throwaway PostgreSQL for the tests: a fresh cluster in a temporary folder,
# on 127.0.0.1 and a free port. Exports BOOMGRID_TEST_POSTGRES for the tests.
# The server refuses to run as root, so as root it runs as the postgres user.

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  echo "$dir"
}

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

start_test_postgres() {
  local bin port
  bin=$(pg_bin)
  if [ -z "$bin" ]; then
    echo "test: no PostgreSQL server installed; PostgreSQL tests will be skipped" >&2
    return 0
  fi
  TEST_PG_DIR=$(mktemp -d /tmp/boomgrid-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres "$TEST_PG_DIR"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  as_pg "$bin/initdb" -D "$TEST_PG_DIR/data" -U boomgrid --auth=trust >/dev/null
  as_pg "$bin/pg_ctl" -D "$TEST_PG_DIR/data" -l "$TEST_PG_DIR/log" -w \
    -o "-h 127.0.0.1 -p $port -k $TEST_PG_DIR" start >/dev/null
  as_pg "$bin/createdb" -h 127.0.0.1 -p "$port" -U boomgrid boomgrid_test
  export BOOMGRID_TEST_POSTGRES="postgresql://boomgrid@127.0.0.1:$port/boomgrid_test"
  echo "test: PostgreSQL on port $port"
}

stop_test_postgres() {
  [ -n "${TEST_PG_DIR:-}" ] || return 0
  as_pg "$(pg_bin)/pg_ctl" -D "$TEST_PG_DIR/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$TEST_PG_DIR"
}
