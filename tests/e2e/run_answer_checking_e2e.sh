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

cat >"$work/inside.sh" <<'INSIDE'
set -u
openbox >/dev/null 2>&1 &
sleep 1
"$PROGRAM" "$BOOK" >"$WORK/program.log" 2>&1 &
pid=$!
echo "never ended" >"$WORK/rc"
ended() { ! kill -0 "$pid" 2>/dev/null; }
step() { sleep "${2:-0.8}"; xdotool key --clearmodifiers "$1"; }
# Typing waits out the 1.4 s pause after a right answer.
typed() { sleep 2; xdotool type --delay 40 "$1"; }

for _ in $(seq 1 300); do
  [ -f "$WORK/books/capitals.bak" ] && break
  ended && break
  sleep 0.1
done
sleep 1.5
step alt+l          # Open Last File Used
step alt+w 1.5      # Work with Chapters
step alt+e 1.5      # CPL Test
step alt+c 1.5      # Checking...
step alt+c          # Ignore upper and lower case
step Return         # Done: back in CPL Test, the typed-answer box focused
step Return 1       # the first fact
typed "paris"
step Return 0.5     # right with case ignored: mastered, Italy comes
typed "rom"
step Return 0.5     # wrong: Rome shown and selected, the difference above it
sleep 1
import -window root "$SHOTS/answer_checking.png"
step Return         # the shown answer: the first right answer, the pass ends
step Return 1.5     # OK to "Congratulations!"
typed "ROME"
step Return 0.5     # the second right answer: mastered
step Return 2       # OK to "Congratulations!"
step alt+d 1        # CPL Test Done
step alt+d 1.5      # chapter list Done
step alt+d 1.5      # information screen Done: the book is saved
step alt+d 1.5      # welcome Done
for _ in $(seq 1 100); do ended && break; sleep 0.1; done
if ended; then
  wait "$pid"; echo "$?" >"$WORK/rc"
else
  echo "the program did not end from the keyboard" >"$WORK/why"
  import -window root "$SHOTS/answer_checking_stuck.png"
  kill "$pid"; wait "$pid"
fi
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
