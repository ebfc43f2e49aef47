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

for cmd in xvfb-run xdotool import openbox pulseaudio pactl; do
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

cat >"$work/inside.sh" <<'INSIDE'
set -u
exec 2>>"$WORK/walk.log"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$WORK/books"
"$PROGRAM" sample.sdz >"$WORK/program.log" 2>&1 &
pid=$!
echo "never ended" >"$WORK/rc"

ended() { ! kill -0 "$pid" 2>/dev/null; }
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true; }
count() { windows | grep -c . || true; }
stop() {
  echo "$1" >"$WORK/why"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; kill "$wm" 2>/dev/null
  exit 0
}
# Waits until the program shows exactly N windows.
await() {
  for _ in $(seq 1 200); do
    ended && stop "the program ended while waiting for $2"
    [ "$(count)" -eq "$1" ] && { sleep 0.5; return 0; }
    sleep 0.1
  done
  stop "no $2 within 20 s ($(count) windows, expected $1)"
}
newest() { comm -13 <(echo "$1" | sort) <(windows | sort) | head -n 1; }
key() { xdotool key --clearmodifiers "$@"; }
# Clicks the dialog-unit point (x, y) of a 353 x 228 screen.
click_du() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH * $2 / 353)) $((HEIGHT * $3 / 228)) click 1
}

# Backdrop and welcome screen, once the load has written the backup.
for _ in $(seq 1 300); do
  [ "$(count)" -ge 2 ] && [ -f "$WORK/books/sample.bak" ] && break
  ended && stop "the program ended before its welcome screen showed"
  sleep 0.1
done
await 2 "welcome screen"
key alt+l; await 3 "information screen"
key alt+w; await 4 "chapter list"
key End; sleep 0.3                      # the last chapter: the media chapter
key alt+f; await 5 "fact list"
key Home; sleep 0.3                     # its first fact: picture, sound, video
before=$(windows)
key alt+c; await 6 "fact editor"
editor=$(newest "$before")

# Preview of the question: the modal picture window.
before=$(windows)
click_du "$editor" 311 59; await 7 "picture window"
picture=$(newest "$before")
import -window root "$BIN/preview_picture.png"
import -window "$picture" "$WORK/picture.png"
key Escape; await 6 "picture window to close"

# Preview of the answer: the playback window, which stays open, stopped at its end.
xdotool windowactivate --sync "$editor" 2>/dev/null || true
before=$(windows)
click_du "$editor" 311 133
: >"$WORK/titles"
for _ in $(seq 1 150); do
  player=$(newest "$before")
  if [ -n "$player" ]; then
    xdotool getwindowname "$player" >>"$WORK/titles" 2>/dev/null
    grep -q stopped "$WORK/titles" && break
  fi
  sleep 0.1
done
sleep 0.5
import -window root "$BIN/preview_sound.png"

# Cancel the editor (closing the playback window) and leave every screen with Done.
xdotool windowactivate --sync "$editor" 2>/dev/null || true
key alt+l; await 5 "fact list after the editor"
key alt+d; await 4 "chapter list after the fact list"
key alt+d; await 3 "information screen after the chapter list"
key alt+d; await 2 "welcome screen after the information screen"
key alt+d
for _ in $(seq 1 100); do ended && break; sleep 0.1; done
if ended; then
  wait "$pid"; echo "$?" >"$WORK/rc"
else
  stop "Done did not end the program within 10 s"
fi
kill "$wm" 2>/dev/null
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
