#!/usr/bin/env bash
# End to end, answer checking from the keyboard under openbox on Xvfb: CPL Test's Checking
# button turns "ignore case" on, "paris" is then right for Paris, "rom" is wrong for Rome (the
# difference is shown) and "ROME" right. The screenshot (BINARY_DIR/answer_checking.png, taken
# with the difference on screen) is for people; the checks are on what the program did: the CPL
# file holds only the wrongly answered fact, the saved book has both facts mastered, and
# Ovelle.ini keeps the option.
#
# usage: run_answer_checking_e2e.sh PROGRAM TOOL BINARY_DIR
set -euo pipefail

. "$(dirname "$0")/e2e_prelude.sh" "$@"
book="$work/books/capitals.sdz"

chapter=$(chapter_json Capitals \
  "$(fact_json 'Capital of France?' Paris), $(fact_json 'Capital of Italy?' Rome)")
build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Erin Endtoend",/' \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": [$chapter]|"

program_env
export BOOK="$book"
rm -f "$bin/answer_checking.png"

cat >"$work/inside.sh" <<'INSIDE'
set -u
stuck_shot=answer_checking_stuck.png
. "$E2E_DIR/openbox_session.sh"
start_program "$BOOK"
# Boxes of CPL Test (after the caret's place): after a right answer the screen pauses 1.4 s
# and then empties the typed answer for the next fact; a wrong one shows the difference.
box() { echo 20 144 300 20; }
difference() { echo 4 101 345 27; }

open_chapter_list "$WORK/books/capitals.bak"
key alt+e; cpl=$(new_screen "$chapters" "CPL Test")
key alt+c; options=$(new_screen "$cpl" "the checking options") # Checking...
was=$(look_sum "$options" 0 0 353 228)
key alt+c           # Ignore upper and lower case
wait_for "the case option ticked" 30 looks_other_than "$was" "$options" 0 0 353 228
key Return; back_to "$cpl" "CPL Test after the options"        # the typed-answer box focused
key Return          # the first fact, in place of the opening text
wait_for "an empty answer box for France" 30 box_is_empty "$cpl" $(box)
typed "paris"
key Return          # right with case ignored: mastered, Italy comes
wait_for "an empty answer box for Italy" 30 box_is_empty "$cpl" $(box)
typed "rom"
key Return          # wrong: Rome shown and selected, the difference above it
wait_for "the fact in the CPL file" 30 file_holds "$WORK/books/capitals.txt" "Capital of Italy?"
wait_for "the difference" 30 box_shows_text "$cpl" $(difference)
import -window root "$SHOTS/answer_checking.png"
key Return          # the shown answer: the first right answer, the pass ends
new_screen "$cpl" "the end of the pass" >/dev/null
key Return; back_to "$cpl" "CPL Test after the first pass"    # OK to "Congratulations!"
typed "ROME"
key Return          # the second right answer: mastered
new_screen "$cpl" "the end of the second pass" >/dev/null
key Return; back_to "$cpl" "CPL Test after the second pass"   # OK to "Congratulations!"
leave_activity "$cpl" "$chapters"                             # CPL Test Done
leave_book                                                    # the book is saved
key alt+d                                                     # welcome Done
wait_for_end 30
exit 0
INSIDE

run_inside
[ -s "$bin/answer_checking.png" ] || fail "no screenshot"

grep -q '^IGNORE_CASE=1' "$OVELLE_INI" || fail "Ovelle.ini lacks the option: $(cat "$OVELLE_INI")"

# Only Rome was answered wrongly: "paris" counted as right.
printf 'CPL Chapter using Fontname: Arial\r\nCapital of Italy?\r\nRome\r\n\r\n' >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/books/capitals.txt" ||
  fail "CPL file differs: $(od -c "$work/books/capitals.txt" | head -20)"

"$tool" dump "$book" >"$work/saved.json" || fail "the saved book is not readable"
counts=$(grep -o '"m_cplCount": *-\{0,1\}[0-9]*' "$work/saved.json" | tr -d ' ' | tr '\n' ' ' || true)
[ "$counts" = '"m_cplCount":0 "m_cplCount":0 ' ] || fail "CPL counts in the saved book: $counts"

echo "e2e_answer_checking: ignore case decided CPL Test from the keyboard, screenshot in $bin"
