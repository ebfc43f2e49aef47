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

fact() {
  printf '{"m_question": "%s", "m_answer": "%s", "m_example": "", "m_cplCount": 5, ' "$1" "$2"
  printf '"m_cplLogged": 0, "m_reservedTime": 0}'
}
chapter="{\"m_description\": \"Capitals\", \"m_prompt\": \"\", \"m_uStatus\": \"\", \"m_indent\": 0, \
\"m_summary\": 0, \"m_mastered\": 0, \"m_reservedFlag\": 0, \"m_reservedText\": \"\", \
\"m_facts\": [$(fact 'Capital of France?' Paris), $(fact 'Capital of Italy?' Rome)]}"

"$tool" new "$work/empty.sdz"
"$tool" dump "$work/empty.sdz" >"$work/empty.json"
sed -e 's/^  "m_owner": "",/  "m_owner": "Erin Endtoend",/' \
    -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": [$chapter]|" \
    "$work/empty.json" >"$work/book.json"
"$tool" build "$work/book.json" "$book" || fail "could not build the book"

export OVELLE_INI="$work/config/Ovelle.ini"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM
export PROGRAM="$program" WORK="$work" BOOK="$book" SHOTS="$bin"
rm -f "$bin/answer_checking.png"

E2E_DIR=$(cd "$(dirname "$0")" && pwd)
export E2E_DIR

cat >"$work/inside.sh" <<'INSIDE'
set -u
fail() {
  echo "$*" >"$WORK/why"
  import -window root "$SHOTS/answer_checking_stuck.png"
  [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null
  exit 0
}
. "$E2E_DIR/openbox_session.sh"
"$PROGRAM" "$BOOK" >"$WORK/program.log" 2>&1 &
pid=$!
echo "never ended" >"$WORK/rc"
# Boxes of CPL Test (after the caret's place): after a right answer the screen pauses 1.4 s
# and then empties the typed answer for the next fact; a wrong one shows the difference.
box() { echo 20 144 300 20; }
difference() { echo 4 101 345 27; }
typed() { xdotool type --delay 40 "$1"; }

wait_for "the backup the load writes" 30 test -f "$WORK/books/capitals.bak"
welcome=$(welcome_screen)
key alt+l; info=$(new_screen "$welcome" "information screen")  # Open Last File Used
key alt+w; chapters=$(new_screen "$info" "chapter list")       # Work with Chapters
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
key alt+d; back_to "$info" "the information screen"           # chapter list Done
key alt+d; back_to "$welcome" "the welcome screen"            # the book is saved
key alt+d                                                     # welcome Done
wait_for_end 30
exit 0
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" || fail "xvfb-run failed"

[ -f "$work/why" ] && fail "$(cat "$work/why")"
rc=$(cat "$work/rc")
[ "$rc" = "0" ] || fail "exit code $rc, expected 0"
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
