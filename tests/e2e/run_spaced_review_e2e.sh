#!/usr/bin/env bash
# End to end, spaced review from the keyboard, on a desktop with a window manager (openbox
# under Xvfb): the real program opens a saved book, the chapter list's Spaced Review opens the
# review screen, the learner includes the chapter (alt+i) and starts (alt+s); on the due facts
# screen they type one answer right with an accent ("el árbol", Enter, Enter on Good), one wrong
# ("el nino" for "el niño": Enter shows the difference and puts the keyboard on Again, the key
# 2 rates it Hard) and grade the third themselves (Show Answer, key 4: Easy). The checks are on
# what the program did, read from the review file beside the book: the chapter included, one
# log row per rating with its rating and typed verdict, in order, and each fact's state; the
# program ends with 0. Every step waits for the state it needs (a window on top, a row in the
# review file). Screenshots (BINARY_DIR/spaced_review_*.png) are for people.
#
# usage: run_spaced_review_e2e.sh PROGRAM TOOL BINARY_DIR
set -euo pipefail

e2e_needs="xprop xmodmap sqlite3 python3"
. "$(dirname "$0")/e2e_prelude.sh" "$@"
book="$work/books/vocabulary.sdz"

nouns="$(fact_json 'the tree' 'el árbol' 1), $(fact_json 'the boy' 'el niño' 1), $(fact_json 'the town hall' 'el ayuntamiento' 1)"
chapters="[$(chapter_json 'Spanish nouns' "$nouns"), $(chapter_json 'Verbs' "$(fact_json 'to eat' 'comer' 1)")]"
build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Rosa Review",/' \
  -e 's/^  "m_bookName": "",/  "m_bookName": "Vocabulary",/' \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": $chapters|"

program_env 1
export BOOK="$book" REVIEW="$work/books/vocabulary.review"
rm -f "$bin"/spaced_review_*.png

cat >"$work/inside.sh" <<'INSIDE'
set -eu
stuck_shot=spaced_review_fail.png
. "$E2E_DIR/openbox_session.sh"
# The accented letters typed get keys of their own before the program reads the keyboard map:
# xdotool then types them as it types "a", instead of changing the map while the program reads.
spare=$(xmodmap -pke | awk 'NF == 3 {print $2}' | tail -2 | tr '\n' ' ')
set -- $spare
[ $# -eq 2 ] || fail "no spare keys in the keyboard map"
xmodmap -e "keycode $1 = aacute Aacute" -e "keycode $2 = ntilde Ntilde"
start_program "$BOOK"

# The review file's answer to the SQL $1, read beside the running program.
ask() { [ -f "$REVIEW" ] && sqlite3 -readonly "$REVIEW" "$1" 2>/dev/null || echo ""; }
# Waits (20 s at most) until the review file answers $1 with $2; fails naming $3.
await_file() {
  end=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(ask "$1")" = "$2" ] && return
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "the review file never showed $3 (it says '$(ask "$1")')"
}
rows() { await_file "SELECT count(*) FROM log" "$1" "$1 answers"; }
# $1 is the top window with the keyboard; a message box on the way (the time invested, when
# the run took minutes; any top window but $1 and the screen $2 that was left) is answered
# with Enter.
back_past_messages() {
  local t
  t=$(top)
  [ -n "$t" ] && [ "$t" != "$1" ] && [ "$t" != "$2" ] && key Return
  on_top_with_keyboard "$1"
}
# Waits until $1 is the top window again with the keyboard, named $2 in a failure, past any
# message after leaving the screen $3.
back_over_messages() { wait_for "$2 again" 30 back_past_messages "$1" "$3"; }

open_chapter_list "$WORK/books/vocabulary.bak"
settled_shot "$chapters" spaced_review_chapter_list.png
key alt+p; review=$(new_top "$chapters" "spaced review screen")
key alt+i                  # the selected chapter, line 0, included
await_file "SELECT count(*) FROM chapters WHERE included = 1" "1" "the chapter included"
settled_shot "$review" spaced_review_overview.png
key alt+s; facts=$(new_top "$review" "due facts screen")

xdotool type --delay 40 "el árbol"
key Return                 # right: the answer shown, the keyboard on Good
key Return                 # Good
rows 1
xdotool type --delay 40 "el nino"
key Return                 # wrong: the difference shown, the keyboard on Again
settled_shot "$facts" spaced_review_wrong.png
key 2                      # Hard
rows 2
# Enter on the empty box is Show Answer, at once (its access key clicks a moment later, when
# the next key would already be typed into the box).
key Return                 # Show Answer: graded by the learner
key 4                      # Easy
rows 3
settled_shot "$facts" spaced_review_end.png

key alt+d; back_over_messages "$review" "the spaced review screen" "$facts"
settled_shot "$review" spaced_review_after.png
key alt+d; back_over_messages "$chapters" "the chapter list" "$review"
key alt+d; back_over_messages "$info" "the information screen" "$chapters"
key alt+d; back_over_messages "$welcome" "the welcome screen" "$info"
key alt+d
wait_for_end 30
INSIDE

run_inside

# The review file: the first chapter included and the second not; the three answers in the
# order given, each with its rating (1 Again to 4 Easy) and typed verdict (1 right, 2 wrong,
# 0 none); each fact scheduled after its answer.
python3 - "$work/books/vocabulary.review" >"$work/found" <<'PY' || fail "the review file cannot be read"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(" ".join(str(r[0]) for r in db.execute("SELECT included FROM chapters ORDER BY id")))
for row in db.execute("SELECT chapter_number, fact_number, rating, verdict FROM log ORDER BY id"):
    print(*row)
for row in db.execute("SELECT count(*) FROM facts WHERE due_day > last_day AND reviews = 1"):
    print("scheduled", row[0])
PY
read -r included <"$work/found"
case "$included" in 1|"1 0") ;; *) fail "chapters included in the review file: $included" ;; esac
grep -q '^scheduled 3$' "$work/found" || fail "facts scheduled: $(cat "$work/found")"
answers=$(grep -v '^scheduled' "$work/found" | tail -n +2 | awk '{print $3 "/" $4}' | tr '\n' ' ')
[ "$answers" = "3/1 2/2 4/0 " ] ||
  fail "the answers logged (rating/verdict): $answers, expected 3/1 2/2 4/0; $(cat "$work/found")"
facts=$(grep -v '^scheduled' "$work/found" | tail -n +2 | awk '{print $2}' | tr '\n' ' ')
first=$(echo "$facts" | cut -d' ' -f1)
[ "$facts" = "$first $((first + 1)) $((first + 2)) " ] || fail "the facts logged: $facts"

echo "e2e_spaced_review: three answers typed, shown and rated from the keyboard, in the review" \
  "file; screenshots in $bin"
