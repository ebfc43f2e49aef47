#!/usr/bin/env bash
# End to end, the learning activities from the keyboard, on a desktop with a window manager
# (openbox under Xvfb): the real program opens a book, and the chapter list starts CPL Test
# (one wrong answer, then every fact mastered, the last typed with an accent into text the book
# stores as Windows-1252, as books made on Windows do) and then Learn on its chapter, whose
# first question is a picture and where Enter pressed twice must show the next fact, not pass
# over it. Screenshots (BINARY_DIR/cpl_test.png, learn_picture.png) are for
# people; the checks are on what the program did: the CPL file holds the wrongly answered fact
# once, the saved book holds the facts' CPL counts, and the program, its welcome screen closed
# with Alt+F4, ends with 0.
#
# usage: run_activities_e2e.sh PROGRAM TOOL BINARY_DIR
set -euo pipefail

. "$(dirname "$0")/e2e_prelude.sh" "$@"
mkdir -p "$work/media"
book="$work/books/activities.sdz"

# A 4 x 2 picture, 24 bits a pixel, rows of 12 bytes.
{
  printf 'BM\x4e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00'
  printf '\x00\x00\x00\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00'
  for _ in 1 2; do printf '\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff\xff'; done
} >"$work/media/dog.bmp"

fact() {
  printf '{"m_question": "%s", "m_answer": "%s", "m_example": "", "m_cplCount": 5, ' "$1" "$2"
  printf '"m_cplLogged": 0, "m_reservedTime": 0}'
}
chapter() {
  printf '{"m_description": "%s", "m_prompt": "", "m_uStatus": "", "m_indent": 0, ' "$1"
  printf '"m_summary": 0, "m_mastered": 0, "m_reservedFlag": 0, "m_reservedText": "", '
  printf '"m_facts": [%s]}' "$2"
}
# "País de Madrid" / "España" in Windows-1252 bytes.
windows_fact='{"m_question": {"hex": "5061ed73206465204d6164726964"}, "m_answer": {"hex": "45737061f161"}, "m_example": "", "m_cplCount": 5, "m_cplLogged": 0, "m_reservedTime": 0}'
chapters="[$(chapter Mixed "$(fact dog.bmp Dog), $(fact 'Capital of France?' Paris), $windows_fact")]"

"$tool" new "$work/empty.sdz"
"$tool" dump "$work/empty.sdz" >"$work/empty.json"
grep -q '^  "m_chapters": \[\]' "$work/empty.json" || fail "unexpected dump of an empty book"
sed -e 's/^  "m_owner": "",/  "m_owner": "Erin Endtoend",/' \
    -e 's/^  "m_bookName": "",/  "m_bookName": "Activities",/' \
    -e "s|^  \"m_mediaDir\": \"\",|  \"m_mediaDir\": \"$work/media/\",|" \
    -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": $chapters|" \
    "$work/empty.json" >"$work/book.json"
"$tool" build "$work/book.json" "$book" || fail "could not build the book"

export OVELLE_INI="$work/config/Ovelle.ini"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM
export PROGRAM="$program" WORK="$work" BOOK="$book" SHOTS="$bin"
rm -f "$bin/cpl_test.png" "$bin/learn_picture.png"

cat >"$work/inside.sh" <<'INSIDE'
set -u
openbox >/dev/null 2>&1 &
sleep 1
"$PROGRAM" "$BOOK" >"$WORK/program.log" 2>&1 &
pid=$!
echo "never ended" >"$WORK/rc"
ended() { ! kill -0 "$pid" 2>/dev/null; }
step() { sleep "${2:-0.8}"; xdotool key --clearmodifiers "$1"; }
# Typing waits out the 1.4 s pause after a right answer, which ends by showing the next fact.
typed() { sleep 2; xdotool type --delay 40 "$1"; }
# The program's mapped windows.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# Waits until the count of windows compares to $2 as $1 says (-gt, -le), for $4 tenths of a
# second (10 s unless given); when it does not, says $3 (unless empty) and fails.
await_windows() {
  for _ in $(seq "${4:-100}"); do
    [ "$(windows)" "$1" "$2" ] && return 0
    ended && break
    sleep 0.1
  done
  [ -n "$3" ] && echo "$3" >"$WORK/why"
  return 1
}
# Ends the session after a failed step, with a picture of the screen.
finish() {
  import -window root "$SHOTS/stuck.png"
  kill "$pid" 2>/dev/null; wait "$pid"
  exit 0
}

# The welcome screen is up once the load has written the backup.
for _ in $(seq 1 300); do
  [ -f "$WORK/books/activities.bak" ] && break
  ended && break
  sleep 0.1
done
sleep 1.5
step alt+l          # Open Last File Used: the information screen
step alt+w 1.5      # Work with Chapters: the chapter list, line 0 selected
step alt+e 1.5      # CPL Test on "Mixed"
step Return 1.5     # the first fact: a picture question
typed "Cat"
step Return 0.5     # wrong: the answer is shown and the fact goes to the CPL file
step Return 1       # Enter on the shown answer: the first right answer; the dog again
typed "Dog"
step Return 0.5     # the second: mastered, France comes
typed "Paris"
step Return 0.5     # right: the Windows-1252 fact comes
typed "España"
step Return 0.5     # right at the last fact: the pause, then the end message
sleep 2.5
import -window root "$SHOTS/cpl_test.png"
step Return         # OK to "Congratulations!"
step alt+d 1        # Done: back in the chapter list, the chapter selected again
listed=$(windows)
step alt+l          # Learn on the same chapter
await_windows -gt "$listed" "Learn did not open" || finish
before=$(windows)
step Return 0.5     # the picture question
await_windows -gt "$before" "Learn showed no picture window" || finish
import -window root "$SHOTS/learn_picture.png"
# Enter twice, as a learner does: the second press lands in the pause after the first and
# must show France, not pass over it to Spain. France shown closes the picture window.
xdotool key --clearmodifiers Return Return
await_windows -le "$before" "Learn did not move on from the picture" || finish
xdotool type --delay 40 "Paris"   # right only for France: Spain keeps a wrong answer
# Enter until "This is the last fact!": from France, the accepted Paris leads to Spain and
# then to the message; had Spain come at once, Paris would stay wrong and it never comes.
for _ in $(seq 20); do
  xdotool key --clearmodifiers Return
  await_windows -gt "$before" "" 8 && break
done
[ "$(windows)" -gt "$before" ] || { echo "Learn passed over France after Enter twice" >"$WORK/why"; finish; }
step Return 0.3     # OK to "This is the last fact!"
await_windows -le "$before" "the message stayed" || finish
step alt+d 1        # Done
step alt+d 1.5      # chapter list Done
step alt+d 1.5      # information screen Done: the book is saved
step alt+F4 1.5     # closing the welcome screen as on any desktop: Done - Exit Program
for _ in $(seq 1 100); do ended && break; sleep 0.1; done
if ended; then
  wait "$pid"; echo "$?" >"$WORK/rc"
else
  echo "the program did not end from the keyboard" >"$WORK/why"
  import -window root "$SHOTS/stuck.png"
  kill "$pid"; wait "$pid"
fi
exit 0
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" || fail "xvfb-run failed"

[ -f "$work/why" ] && fail "$(cat "$work/why")"
rc=$(cat "$work/rc")
[ "$rc" = "0" ] || fail "exit code $rc, expected 0"
[ -s "$bin/cpl_test.png" ] && [ -s "$bin/learn_picture.png" ] || fail "no screenshots"

# The CPL file: its first line from the load, then the wrongly answered fact once.
printf 'CPL Chapter using Fontname: Arial\r\ndog.bmp\r\nDog\r\n\r\n' >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/books/activities.txt" ||
  fail "CPL file differs: $(od -c "$work/books/activities.txt" | head -20)"

# The saved book: every fact mastered (count 0 after the 1 CPL Test starts them with; the book
# was built with 5), the accented answer among them, and Learn changed no count.
"$tool" dump "$book" >"$work/saved.json" || fail "the saved book is not readable"
counts=$(grep -o '"m_cplCount": *-\{0,1\}[0-9]*' "$work/saved.json" | tr -d ' ' | tr '\n' ' ' || true)
[ "$counts" = '"m_cplCount":0 "m_cplCount":0 "m_cplCount":0 ' ] ||
  fail "CPL counts in the saved book: $counts"
grep -q 'Capital of France' "$work/saved.json" || fail "the saved book lost its facts"
grep -Eq '"hex": ?"45737061f161"' "$work/saved.json" || fail "the Windows-1252 answer lost its bytes"

echo "e2e_activities: CPL Test and Learn walked from the keyboard, screenshots in $bin"
