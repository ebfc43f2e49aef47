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
for cmd in xvfb-run openbox xdotool xprop xwininfo import setpriv; do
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
fail() {
  echo "$*" >"$WORK/why"
  [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null
  exit 0
}
. "$(dirname "$0")/openbox_session.sh"
cd "$HOME"
"$ROOT/usr/bin/ovelle" "$ROOT/usr/share/ovelle/sample.sdz" >"$WORK/program.log" 2>&1 &
pid=$!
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
  import -window root "$WORK/screen.png" 2>/dev/null
  fail "$1 (windows: $(describe))"
}
copy="$HOME/.local/share/ovelle/sample"
# The welcome screen, from the user's copy: the load there wrote its CPL file.
up_from_copy() { note; [ -f "$copy/sample.txt" ] && top_of_two_has_keyboard; }
wait_for "welcome screen from the user's copy" 30 up_from_copy
# A message box is a window of its own: watch two seconds for one after the welcome screen
# (it cannot be waited for: its absence is what is checked).
watched=0
watch_for_messages() { note; watched=$((watched + 1)); [ "$watched" -ge 20 ]; }
wait_for "a watch for messages" 30 watch_for_messages
[ "$(echo $seen | wc -w)" -eq 2 ] || refuse "a message showed"
key alt+d
wait_for_end 30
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
