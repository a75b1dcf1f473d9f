#!/bin/bash
# Installs the build into a temporary prefix and runs the installed programs
# from another folder, as an operator would after `cmake --install`: they
# find their files beside themselves, carry no source path, answer
# --version, and the systemd units verify against the installed programs.
set -u
build=$1
source=$2
prefix=$(mktemp -d /tmp/boomgrid-prefix.XXXXXX)
work=$(mktemp -d /tmp/boomgrid-elsewhere.XXXXXX)
trap 'kill $webd 2>/dev/null; rm -rf "$prefix" "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed"
for program in boomgrid boomgrid-webd boomgrid-roomd; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not in bin/"
  "$prefix/bin/$program" --version | grep -q "^$program [0-9]" || fail "$program --version"
  ! grep -q -F "$source" "$prefix/bin/$program" || fail "$program holds the source path $source"
done
[ -f "$prefix/share/boomgrid/lang/English.json" ] || fail "the assets are not in share/boomgrid"

cd "$work"
"$prefix/bin/boomgrid-webd" --listen 127.0.0.1:0 --data-dir "$work/data" 2> "$work/webd.log" &
webd=$!
port=""
for _ in $(seq 200); do
  port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$work/webd.log" | grep -o '[0-9]*$')
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || fail "the installed web service did not start: $(cat "$work/webd.log")"
answer=$(curl -s "http://127.0.0.1:$port/swflang/lang.php")
case "$answer" in *langcnt=*) ;; *) fail "no language list from the installed service: $answer" ;; esac
kill -TERM $webd
wait $webd || fail "the installed web service did not exit 0 on SIGTERM"
webd=""

if ! command -v systemd-analyze > /dev/null; then
  echo "install test: systemd-analyze is not installed; the units were not verified" >&2
  exit 77
fi
for unit in boomgrid-webd.service boomgrid-roomd@.service; do
  [ -f "$prefix/lib/systemd/system/$unit" ] || fail "$unit is not installed"
  name=$unit
  [ "$unit" = boomgrid-roomd@.service ] && name=boomgrid-roomd@7700.service
  sed "s#/usr/bin/#$prefix/bin/#g" "$prefix/lib/systemd/system/$unit" > "$work/$name"
  systemd-analyze verify "$work/$name" > "$work/verify.log" 2>&1 || fail "systemd-analyze verify $unit: $(cat "$work/verify.log")"
done
echo "install test: installed, ran from $work, units verified"
