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
src=$(realpath "$3")
e2e_needs="pulseaudio pactl"
. "$(dirname "$0")/e2e_prelude.sh" "$1" "$2" "$4"
cp "$src/samples/sample.sdz" "$work/books/sample.sdz"
cp -r "$src/samples/media" "$work/books/media"
start_sound

program_env
rm -f "$bin/preview_picture.png" "$bin/preview_sound.png"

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
start_program sample.sdz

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

open_chapter_list "$WORK/books/sample.bak"
key End                                 # the last chapter: the media chapter
key alt+f; facts=$(new_screen "$chapters" "fact list")
key Home                                # its first fact: picture, sound, video
key alt+c; editor=$(new_screen "$facts" "fact editor")

# Preview of the question: the modal picture window.
click_du "$editor" 311 59; picture=$(new_screen "$editor" "picture window")
wait_for "the picture drawn" 30 gold_shown
import -window root "$SHOTS/preview_picture.png"
key Escape; back_to "$editor" "the fact editor after the picture"

# Preview of the answer: the playback window, which stays open, stopped at its end.
: >"$WORK/titles"
click_du "$editor" 311 133; player=$(new_top "$editor" "playback window")
wait_for "the sound played to its end" 30 stopped
import -window root "$SHOTS/preview_sound.png"

# Cancel the editor (closing the playback window) and leave every screen with Done.
xdotool windowactivate --sync "$editor" 2>/dev/null || true
wait_for "the keyboard with the fact editor" 30 has_keyboard "$editor"
key alt+l; back_to "$facts" "the fact list after the editor"
key alt+d; back_to "$chapters" "the chapter list after the fact list"
leave_book
key alt+d
wait_for_end 30
INSIDE

run_inside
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
