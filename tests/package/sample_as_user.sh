#!/usr/bin/env bash
# The installed program opens the installed sample as a learner does: as a user who may not
# write the installed folder, under Xvfb with openbox. The welcome screen must come up with no
# message box, from the user's own copy of the sample (made in the data folder, media
# included), and nothing may be written beside the installed sample.
#
# usage: sample_as_user.sh ROOT   (a package unpacked with dpkg-deb -x; run as root)
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 ROOT" >&2
  exit 2
fi
root=$(realpath "$1")
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/out/program.log" ] && { echo "--- program output" >&2; cat "$work/out/program.log" >&2; }
  exit 1
}
[ "$(id -u)" = 0 ] || { echo "sample_as_user: needs root to become another user; skipped"; exit 0; }
for cmd in xvfb-run openbox xdotool setpriv; do
  command -v "$cmd" >/dev/null || fail "$cmd is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/home" "$work/runtime" "$work/out"
chmod 700 "$work/runtime"
chown nobody:nogroup "$work/home" "$work/runtime" "$work/out"
installed="$root/usr/share/ovelle"
(cd "$installed" && find . | sort) >"$work/installed-before"

# The other user may not read the source tree: the session's start goes with the script.
cp "$(dirname "$0")/../e2e/openbox_session.sh" "$work/"
cat >"$work/inside.sh" <<'INSIDE'
set -u
. "$(dirname "$0")/openbox_session.sh"
cd "$HOME"
"$ROOT/usr/bin/ovelle" "$ROOT/usr/share/ovelle/sample.sdz" >"$WORK/program.log" 2>&1 &
pid=$!
ended() { ! kill -0 "$pid" 2>/dev/null; }
shown() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }
# Every window that ever showed: the backdrop and the welcome screen, and nothing else.
seen=" "
note() {
  for w in $(shown); do
    case "$seen" in *" $w "*) ;; *) seen="$seen$w " ;; esac
  done
}
describe() {
  for w in $seen; do
    printf '%s %s; ' "$(xdotool getwindowname "$w" 2>/dev/null)" \
      "$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
  done
}
refuse() {
  echo "$1 (windows: $(describe))" >"$WORK/why"
  import -window root "$WORK/screen.png" 2>/dev/null
  kill "$pid"
  exit 0
}
copy="$HOME/.local/share/ovelle/sample"
up=""
for _ in $(seq 300); do
  ended && { echo "the program ended before its welcome screen showed" >"$WORK/why"; exit 0; }
  note
  if [ "$(shown | grep -c .)" -ge 2 ] && [ -f "$copy/sample.txt" ]; then up=1; break; fi
  sleep 0.1
done
[ -n "$up" ] || refuse "no welcome screen from the user's copy within 30 s"
# A message box is a window of its own: watch a while for one after the welcome screen.
for _ in $(seq 20); do
  note
  sleep 0.1
done
[ "$(echo $seen | wc -w)" -eq 2 ] || refuse "a message showed"
xdotool key --clearmodifiers alt+d
for _ in $(seq 100); do ended && break; sleep 0.1; done
if ended; then wait "$pid"; echo "$?" >"$WORK/rc"; else echo "Done did not end it" >"$WORK/why"; kill "$pid"; fi
INSIDE

setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -u OVELLE_INI -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORM \
  HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" ROOT="$root" WORK="$work/out" \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" || fail "xvfb-run failed"

[ -f "$work/out/why" ] && fail "$(cat "$work/out/why")"
[ "$(cat "$work/out/rc" 2>/dev/null)" = 0 ] || fail "the program did not end with 0"
copy="$work/home/.local/share/ovelle/sample"
for f in sample.sdz sample.bak sample.txt media/triangle.bmp media/triangle.wav media/shapes.avi; do
  [ -f "$copy/$f" ] || fail "the user's copy lacks $f"
done
cmp -s "$installed/sample.sdz" "$copy/sample.sdz" || fail "the copy is not the installed sample"
(cd "$installed" && find . | sort) >"$work/installed-after"
diff "$work/installed-before" "$work/installed-after" || fail "files were written beside the installed sample"
echo "sample_as_user: the sample opened without a message from $copy"
