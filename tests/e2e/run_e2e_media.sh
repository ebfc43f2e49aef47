#!/usr/bin/env bash
# End to end, the sample's multimedia: the real program under Xvfb with a window manager
# (openbox) and a sound server with a null output opens a copy of the sample book with its
# media folder, goes to the chapter "Shapes: pictures, sounds and video" and, in the fact
# editor, previews the picture question and the spoken answer. Screenshots for people
# (BINARY_DIR/preview_picture.png, preview_sound.png); the checks are on what the program did:
# the picture window painted the picture on black, the playback window showed the file name
# and its play mode and ended stopped, every screen closed with its own Done, the book was
# saved with its media chapter and the program ended with 0.
#
# usage: run_e2e_media.sh PROGRAM TOOL SOURCE_DIR BINARY_DIR
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 PROGRAM TOOL SOURCE_DIR BINARY_DIR" >&2
  exit 2
fi
program=$(realpath "$1")
tool=$(realpath "$2")
src=$(realpath "$3")
mkdir -p "$4"
bin=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

for cmd in xvfb-run xdotool xprop xwininfo import openbox pulseaudio pactl; do
  if ! command -v "$cmd" >/dev/null; then
    echo "FAIL: $cmd is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(realpath "$(mktemp -d)")
mkdir -p "$work/config" "$work/data" "$work/books"
cp "$src/samples/sample.sdz" "$work/books/sample.sdz"
cp -r "$src/samples/media" "$work/books/media"

. "$here/../support/null-sound.sh"
start_null_sound "$work/sound"
trap 'kill "$NULL_SOUND_PID" 2>/dev/null; wait "$NULL_SOUND_PID" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in program.log walk.log; do
    if [ -s "$work/$log" ]; then
      echo "--- $log" >&2
      cat "$work/$log" >&2
    fi
  done
  exit 1
}

export OVELLE_INI="$work/config/Ovelle.ini"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM
export PROGRAM="$program" WORK="$work" BIN="$bin"
rm -f "$bin/preview_picture.png" "$bin/preview_sound.png"

E2E_DIR=$(cd "$(dirname "$0")" && pwd)
export E2E_DIR

cat >"$work/inside.sh" <<'INSIDE'
set -u
exec 2>>"$WORK/walk.log"
fail() {
  echo "$*" >"$WORK/why"
  [ -z "${pid:-}" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  exit 0
}
. "$E2E_DIR/openbox_session.sh"
cd "$WORK/books"
"$PROGRAM" sample.sdz >"$WORK/program.log" 2>&1 &
pid=$!
echo "never ended" >"$WORK/rc"

# Clicks the dialog-unit point (x, y) of a 353 x 228 screen.
click_du() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH * $2 / 353)) $((HEIGHT * $3 / 228)) click 1
}
# The picture window shows the sample's gold triangle.
gold_shown() {
  import -window "$picture" "$WORK/picture.png" 2>/dev/null &&
    convert "$WORK/picture.png" txt:- | awk -F'[(),]' 'NR > 1 && $3 > 200 && $4 > 170 && $5 < 90 { found = 1 } END { exit !found }'
}
# The playback window's titles, noted as they come, until one says it stopped.
stopped() {
  xdotool getwindowname "$player" >>"$WORK/titles" 2>/dev/null
  grep -q stopped "$WORK/titles"
}

wait_for "the backup the load writes" 30 test -f "$WORK/books/sample.bak"
welcome=$(welcome_screen)
key alt+l; info=$(new_screen "$welcome" "information screen")
key alt+w; chapters=$(new_screen "$info" "chapter list")
key End                                 # the last chapter: the media chapter
key alt+f; facts=$(new_screen "$chapters" "fact list")
key Home                                # its first fact: picture, sound, video
key alt+c; editor=$(new_screen "$facts" "fact editor")

# Preview of the question: the modal picture window.
click_du "$editor" 311 59; picture=$(new_screen "$editor" "picture window")
wait_for "the picture drawn" 30 gold_shown
import -window root "$BIN/preview_picture.png"
key Escape; back_to "$editor" "the fact editor after the picture"

# Preview of the answer: the playback window, which stays open, stopped at its end.
: >"$WORK/titles"
click_du "$editor" 311 133; player=$(new_top "$editor" "playback window")
wait_for "the sound played to its end" 30 stopped
import -window root "$BIN/preview_sound.png"

# Cancel the editor (closing the playback window) and leave every screen with Done.
xdotool windowactivate --sync "$editor" 2>/dev/null || true
wait_for "the keyboard with the fact editor" 30 has_keyboard "$editor"
key alt+l; back_to "$facts" "the fact list after the editor"
key alt+d; back_to "$chapters" "the chapter list after the fact list"
key alt+d; back_to "$info" "the information screen after the chapter list"
key alt+d; back_to "$welcome" "the welcome screen after the information screen"
key alt+d
wait_for_end 30
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" || fail "xvfb-run failed"

[ -f "$work/why" ] && fail "$(cat "$work/why")"
rc=$(cat "$work/rc")
[ "$rc" = "0" ] || fail "exit code $rc, expected 0"
[ -s "$bin/preview_picture.png" ] || fail "no screenshot of the picture"
[ -s "$bin/preview_sound.png" ] || fail "no screenshot while the sound played"

# The picture window: black around the picture, and the gold triangle inside it.
convert "$work/picture.png" txt:- >"$work/picture.txt"
sed -n '2p' "$work/picture.txt" | grep -q '(0,0,0' || fail "the picture window is not black at its corner"
awk -F'[(),]' 'NR > 1 && $3 > 200 && $4 > 170 && $5 < 90 { found = 1 } END { exit !found }' \
  "$work/picture.txt" || fail "the picture window does not show the picture"

# The playback window: its title named the file and its mode, stopped at the end.
grep -q '^triangle\.wav (stopped)$' "$work/titles" ||
  fail "no playback window titled triangle.wav that played to its end: $(sort -u "$work/titles" | tr '\n' ' ')"

# The book went back to its file with the media chapter as it was.
"$tool" dump "$work/books/sample.sdz" >"$work/saved.json" || fail "the saved book is not readable"
grep -q '"m_mediaDir": "media/"' "$work/saved.json" || fail "the media directory changed"
grep -q '"m_question":"triangle.bmp","m_answer":"triangle.wav","m_example":"shapes.avi"' \
  "$work/saved.json" || fail "the media fact changed"

echo "e2e_media_preview: picture and sound previewed; screenshots in $bin"
