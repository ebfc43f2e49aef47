#!/usr/bin/env bash
# End to end, the Progress screen under openbox on Xvfb, reached from the learning file
# information screen by its access key: a book with activity logging on, four months of its
# owner's activity log, and two weeks of spaced review answers given with ovelle-tool review.
# The screenshots (BINARY_DIR/progress_time.png, _calendar, _answers, _due, _chapters) are for
# people; the checks are on what the program did: the screen opened over the information
# screen, took the keyboard to its Calendar, Answers, Due and Chapters tabs, and the program
# ended from the keyboard.
#
# usage: run_progress_e2e.sh PROGRAM TOOL BINARY_DIR
set -euo pipefail

. "$(dirname "$0")/e2e_prelude.sh" "$@"
book="$work/books/progress.sdz"

chapters="[$(chapter_json Animals "$(fact_json perro dog), $(fact_json gato cat)" 1), \
$(chapter_json Numbers "$(fact_json uno one), $(fact_json dos two), $(fact_json tres three)")]"
build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Petra Progress",/' \
  -e 's/^  "m_bookName": "",/  "m_bookName": "Spanish",/' \
  -e 's/^  "m_logging": 0,/  "m_logging": 1,/' \
  -e 's/^  "m_learnTime": 0,/  "m_learnTime": 54000,/' \
  -e 's/^  "m_editTime": 0,/  "m_editTime": 7200,/' \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": $chapters|"
grep -q '"m_logging": 1' <("$tool" dump "$book") || fail "the book's logging is not on"

# The owner's log: most days of the last four months, a few activities a day.
mkdir -p "$work/data/ovelle"
log="$work/data/ovelle/Petra Pr.txt"
for days_ago in $(seq 120 -1 1); do
  [ $((days_ago % 9)) -eq 4 ] && continue
  day=$(date -d "-$days_ago days" +%Y/%m/%d)
  printf '"Spanish","Animals",Learn,YY/MM/DD,%s,HH:MM,09:%02d,%d,minutes,2,facts\r\n' \
    "$day" $((days_ago % 60)) $((5 + days_ago * 7 % 40)) >>"$log"
  [ $((days_ago % 3)) -eq 0 ] &&
    printf '"Spanish","Numbers",CPLTest,YY/MM/DD,%s,HH:MM,19:30,%d,minutes,3,facts\r\n' \
      "$day" $((10 + days_ago % 25)) >>"$log"
  [ $((days_ago % 7)) -eq 1 ] &&
    printf '"Spanish","Numbers",Edit,YY/MM/DD,%s,HH:MM,21:00,%d,minutes,3,facts\r\n' \
      "$day" $((3 + days_ago % 11)) >>"$log"
done

# Two weeks of spaced review: each fact answered every other day, "dos" missed now and then.
for days_ago in $(seq 14 -2 2); do
  day=$(date -d "-$days_ago days" +%Y-%m-%d)
  for cf in "1 1" "1 2" "2 1" "2 2" "2 3"; do
    read -r c f <<<"$cf"
    rating=good
    [ "$c$f" = 22 ] && [ $((days_ago % 4)) -eq 2 ] && rating=again
    [ "$c$f" = 11 ] && rating=easy
    "$tool" review "$book" --chapter "$c" --fact "$f" --rating "$rating" --date "$day" >/dev/null ||
      fail "ovelle-tool review could not answer chapter $c fact $f"
  done
done

program_env 1
export BOOK="$book"
rm -f "$bin"/progress_*.png

cat >"$work/inside.sh" <<'INSIDE'
set -u
stuck_shot=progress_fail.png
. "$E2E_DIR/openbox_session.sh"
start_program "$BOOK"
# The screen once a tab change has been drawn.
shot() { settled_shot "$progress" "progress_$1.png"; }

await_welcome "$WORK/books/progress.bak"
key alt+l; info=$(new_screen "$welcome" "information screen")
key alt+g; progress=$(new_screen "$info" "Progress screen")
shot time
key alt+c; shot calendar
key alt+a; shot answers
key alt+u; shot due
key alt+p; shot chapters
key alt+d; back_to "$info" "the information screen after Done"
key alt+d; back_to "$welcome" "the welcome screen"   # the book is saved
key alt+d                                            # the end
wait_for_end 30
INSIDE

run_inside
for shot in time calendar answers due chapters; do
  [ -s "$bin/progress_$shot.png" ] || fail "no screenshot of the $shot tab"
done
echo "e2e_progress: the Progress screen opened from the information screen, its tabs reached by keyboard"
