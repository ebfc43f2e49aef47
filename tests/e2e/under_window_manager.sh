#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) under a real window manager (openbox), where
# window placement is decided as on a user's desktop; the offscreen platform places windows
# exactly where Qt asks and so hides placement faults.
#
# usage: under_window_manager.sh SCALE PROGRAM [ARGS...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 SCALE PROGRAM [ARGS...]" >&2
  exit 2
fi
if [ -z "${OVELLE_UNDER_XVFB:-}" ]; then
  for cmd in xvfb-run openbox; do
    command -v "$cmd" >/dev/null || { echo "FAIL: $cmd is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  export OVELLE_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
scale=$1
shift
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
. "$(dirname "$0")/openbox_session.sh"
trap 'kill $wm_pid 2>/dev/null || true; rm -f "$wm_log"' EXIT
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$@"
