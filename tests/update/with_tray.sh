#!/usr/bin/env bash
# Runs a command on a private X display with a window manager and an XEmbed
# system tray (trayer) at the bottom right, and answers the command's exit
# status; what it started ends with it:
#
#   tests/update/with_tray.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/display.sh"
tray=
stop() {
  if [[ -n "$tray" ]]; then kill "$tray" 2>/dev/null || true; wait "$tray" 2>/dev/null || true; fi
  zel_stop_display
}
trap stop EXIT
zel_start_display
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  >/dev/null 2>&1 &
tray=$!
"$@"
