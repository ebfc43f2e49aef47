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

e2e_needs="xmodmap"
. "$(dirname "$0")/e2e_prelude.sh" "$@"
mkdir -p "$work/media"
book="$work/books/activities.sdz"

write_bmp "$work/media/dog.bmp"
# "País de Madrid" / "España" in Windows-1252 bytes.
windows_fact='{"m_question": {"hex": "5061ed73206465204d6164726964"}, "m_answer": {"hex": "45737061f161"}, "m_example": "", "m_cplCount": 5, "m_cplLogged": 0, "m_reservedTime": 0}'
chapters="[$(chapter_json Mixed "$(fact_json dog.bmp Dog), $(fact_json 'Capital of France?' Paris), $windows_fact")]"

build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Erin Endtoend",/' \
  -e 's/^  "m_bookName": "",/  "m_bookName": "Activities",/' \
  -e "s|^  \"m_mediaDir\": \"\",|  \"m_mediaDir\": \"$work/media/\",|" \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": $chapters|"
grep -q '^  "m_chapters": \[\]' "$work/empty.json" || fail "unexpected dump of an empty book"

program_env
export BOOK="$book"
rm -f "$bin/cpl_test.png" "$bin/learn_picture.png"

cat >"$work/inside.sh" <<'INSIDE'
set -u
stuck_shot=stuck.png
. "$E2E_DIR/openbox_session.sh"
keys_for ntilde
start_program "$BOOK"
# The typed-answer box (its text, after the caret's place), the question's picture window and
# the CPL file show where the test is: after a right answer the screen pauses 1.4 s and then
# empties the box for the next fact.
box() { echo 20 144 300 20; }

open_chapter_list "$WORK/books/activities.bak"                  # line 0 selected
key alt+e; cpl=$(new_screen "$chapters" "CPL Test")              # on "Mixed"
key Return; new_top "$cpl" "the first fact's picture" >/dev/null # a picture question
wait_for "an empty answer box for the dog" 30 box_is_empty "$cpl" $(box)
wait_for "the keyboard with CPL Test" 30 has_keyboard "$cpl"
typed "Cat"
key Return          # wrong: the answer is shown and the fact goes to the CPL file
wait_for "the fact in the CPL file" 30 file_holds "$WORK/books/activities.txt" dog.bmp
key Return          # Enter on the shown answer: the first right answer; the dog again
wait_for "an empty answer box for the dog again" 30 box_is_empty "$cpl" $(box)
typed "Dog"
key Return          # the second: mastered, France comes
wait_for "an empty answer box for France" 30 box_is_empty "$cpl" $(box)
typed "Paris"
key Return          # right: the Windows-1252 fact comes
wait_for "an empty answer box for Madrid" 30 box_is_empty "$cpl" $(box)
typed "España"
key Return          # right at the last fact: the pause, then the end message
new_screen "$cpl" "the end message" >/dev/null
import -window root "$SHOTS/cpl_test.png"
key Return; back_to "$cpl" "CPL Test after the end message"   # OK to "Congratulations!"
leave_activity "$cpl" "$chapters"                               # the chapter selected again
key alt+l; learn=$(new_screen "$chapters" "Learn")              # on the same chapter
key Return; picture=$(new_top "$learn" "Learn's picture")      # the picture question
wait_for "the keyboard with Learn" 30 has_keyboard "$learn"
import -window root "$SHOTS/learn_picture.png"
# Enter twice, as a learner does: the second press lands in the pause after the first and
# must show France, not pass over it to Spain. France shown closes the picture window.
key Return Return
wait_for "Learn to move on from the picture" 30 on_top_with_keyboard "$learn"
typed "Paris"       # right only for France: Spain keeps a wrong answer
# Enter until "This is the last fact!": from France, the accepted Paris leads to Spain and
# then to the message; had Spain come at once, Paris would stay wrong and it never comes.
last_fact_message() { top_is_not "$learn"; }
for _ in $(seq 20); do
  key Return
  end=$(($(date +%s%N) + 800000000))
  until last_fact_message || [ "$(date +%s%N)" -gt "$end" ]; do sleep 0.1; done
  last_fact_message && break
done
last_fact_message || fail "Learn passed over France after Enter twice"
key Return; back_to "$learn" "Learn after the last fact's message"
leave_activity "$learn" "$chapters"
leave_book                                                      # the book is saved
key alt+F4          # closing the welcome screen as on any desktop: Done - Exit Program
wait_for_end 30
exit 0
INSIDE

run_inside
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
