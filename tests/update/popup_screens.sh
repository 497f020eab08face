#!/usr/bin/env bash
# Screenshots of the tray updater's four popup panels, each made by
# `zelstart --check-for-update` against update_server.py on 127.0.0.1 under a
# private X display with a window manager and a fresh prefix:
#
#   tests/update/popup_screens.sh OUTDIR
#
# writes OUTDIR/no-connection.png, schedule.png, up-to-date.png and
# newer.png (the whole screen; the popup sits in its bottom right corner).
# Run it from the repository after `cmake --build --preset default`.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:?usage: tests/update/popup_screens.sh OUTDIR}
mkdir -p "$out"
source scripts/lib/display.sh
work=$(mktemp -d)
server=
cleanup() {
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  zel_stop_display
  rm -rf "$work"
}
trap cleanup EXIT
zel_start_display

# shot NAME PAGE STATUS PANEL: one check, the screen grabbed once the popup
# has faded in.
shot() {
  local name=$1 page=$2 status=$3 panel=$4
  rm -f "$work/port"
  python3 tests/update/update_server.py --page "$page" --status "$status" --port-file "$work/port" 2>/dev/null &
  server=$!
  for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
  local host="127.0.0.1:$(cat "$work/port")"
  local args=(--check-for-update --wait 8)
  [[ -n "$panel" ]] && args+=(--panel "$panel")
  ZEL_PREFIX="$work/prefix" ZEL_WEB_HOST=$host ZEL_UPDATE_HOST=$host \
    build/bin/zelstart "${args[@]}" >"$work/line" &
  local check=$!
  for _ in $(seq 200); do [[ -s "$work/line" ]] && break; sleep 0.05; done
  sleep 2 # the popup's fade (17 steps of 10 ms) and a repaint
  build/bin/zelgrab "$out/$name.png"
  echo "$name: $(cat "$work/line")"
  kill "$check" 2>/dev/null || true
  wait "$check" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
}

shot no-connection 5.0.0.12 500 click
shot schedule 5.0.0.12 200 click
shot up-to-date 5.0.0.12 200 result
shot newer 5.0.2.14 200 ""
