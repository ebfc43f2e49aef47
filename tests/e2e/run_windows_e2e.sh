#!/usr/bin/env bash
# End to end, where the windows go on a real desktop (Xvfb with openbox), at a scale factor,
# with the machine kept busy: Learn on a chapter of three picture questions. Read from the X
# server after the window manager has placed and stacked the windows:
# - the picture window belongs to Learn (WM_TRANSIENT_FOR) and stays above it after a click
#   on the typed-answer box, after each Next (every picture in view) and after each message;
# - the keyboard stays with Learn (the X input focus) after a picture and after a message;
# - "This is the last fact!" (three times) and the Save As dialog of Create Exam are centred
#   over the screen that asked.
# Screenshots (BINARY_DIR/windows_*.png) are for people.
#
# usage: run_windows_e2e.sh SCALE PROGRAM TOOL BINARY_DIR
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 SCALE PROGRAM TOOL BINARY_DIR" >&2
  exit 2
fi
scale=$1
e2e_needs="xprop xwininfo"
. "$(dirname "$0")/e2e_prelude.sh" "$2" "$3" "$4"
mkdir -p "$work/media"
book="$work/books/windows.sdz"

# Three pictures.
for n in 1 2 3; do
  write_bmp "$work/media/p$n.bmp"
done
chapters="[$(chapter_json Pictures "$(fact_json p1.bmp One), $(fact_json p2.bmp Two), $(fact_json p3.bmp Three)")]"
build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Wendy Windows",/' \
  -e 's/^  "m_bookName": "",/  "m_bookName": "Windows",/' \
  -e "s|^  \"m_mediaDir\": \"\",|  \"m_mediaDir\": \"$work/media/\",|" \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": $chapters|"

program_env "$scale"
export BOOK="$book" SCALE="$scale"
rm -f "$bin"/windows_scale"$scale"_*.png

cat >"$work/inside.sh" <<'INSIDE'
set -u
stuck_shot="windows_scale${SCALE}_fail.png"
. "$E2E_DIR/openbox_session.sh"
# The machine is busy for the whole run, as a user's often is.
yes >/dev/null &
busy=$!
start_program "$BOOK"
trap 'kill $busy 2>/dev/null; kill $pid 2>/dev/null' EXIT

# x y width height of a window's client area, from the server.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}
transient_for() { printf '%d' "$(xprop -id "$1" WM_TRANSIENT_FOR | awk '{print $NF}')"; }

# Centre of $1 within 16 pixels of the centre of $2 (the left-edge fault is hundreds away).
centred_over() {
  read -r x y w h <<<"$(geometry "$1")"
  read -r X Y W H <<<"$(geometry "$2")"
  local dx=$(( (2 * x + w) - (2 * X + W) )) dy=$(( (2 * y + h) - (2 * Y + H) ))
  [ ${dx#-} -le 32 ] && [ ${dy#-} -le 32 ] ||
    fail "$3 at $x,$y ${w}x$h is not centred over the screen at $X,$Y ${W}x$H"
  echo "$3: centre off by $((dx / 2)),$((dy / 2)) px" >>"$WORK/figures"
}
# The picture window is mapped, belongs to Learn, is above it, and Learn has the keyboard; else
# $why_not says what is wrong.
picture_is_above() {
  local order
  why_not=""
  xwininfo -id "$picture" | grep -q 'Map State: IsViewable' || why_not="the picture window is not shown"
  [ "$(transient_for "$picture")" = "$learn" ] || why_not="the picture window does not belong to Learn"
  order=" $(stacked | tr '\n' ' ')"
  case "$order" in *" $learn "*"$picture "*) ;; *) why_not="the picture window $picture is below Learn $learn ($order)" ;; esac
  [ "$(xdotool getwindowfocus)" = "$learn" ] || why_not="the keyboard is not with Learn"
  [ -z "$why_not" ]
}
# Once the windows are steady after the last step, the picture is above Learn.
picture_above() {
  steady_from_now
  wait_for "steady windows after $1" 30 steady
  picture_is_above || fail "$1: $why_not"
}
# Learn's answer box, which shows each fact's answer with its question, in view below the picture.
answer() { echo 20 143 300 20; }

open_chapter_list "$WORK/books/windows.bak"
key alt+l; learn=$(new_screen "$chapters" "Learn")
key Return; picture=$(new_top "$learn" "picture window for the first picture question")
picture_above "first picture"

# A click on the typed-answer box, low on the screen, below the picture.
read -r X Y W H <<<"$(geometry "$learn")"
xdotool mousemove $((X + W / 2)) $((Y + H * 85 / 100)) click 1
picture_above "a click on the answer box"
import -window root "$SHOTS/windows_scale${SCALE}_picture.png"
for which in second third; do
  was=$(look_sum "$learn" $(answer))
  key Return
  wait_for "the $which fact's answer" 30 looks_other_than "$was" "$learn" $(answer)
  picture_above "$which picture"
done

# Next on the last fact, three times: the message over Learn, then Learn again with the
# picture above it and the keyboard (Enter reaches Next again).
for round in 1 2 3; do
  key Return; box=$(new_screen "$picture" "message for Next on the last fact (round $round)")
  [ "$(transient_for "$box")" = "$learn" ] || fail "the message does not belong to Learn"
  centred_over "$box" "$learn" "\"This is the last fact!\" ($round)"
  [ "$round" = 1 ] && import -window root "$SHOTS/windows_scale${SCALE}_message.png"
  key Return
  wait_for "Learn's picture on top after the message ($round)" 30 top_is "$picture"
  picture_above "after the message ($round)"
done

leave_activity "$learn" "$chapters" "$picture"
# Create Exam, Continue: the Save As dialog over the chapter list.
key alt+x; options=$(new_screen "$chapters" "exam options")
key alt+c; save=$(new_screen "$options" "Save As dialog")
centred_over "$save" "$chapters" "Save As"
import -window root "$SHOTS/windows_scale${SCALE}_save.png"
key Escape; back_to "$chapters" "the chapter list after Save As"

leave_book                                            # the book is saved
key alt+d                                             # welcome: the end
wait_for_end 30
INSIDE

case "$scale" in
  1) size=1280x1024 ;;
  *) size=2560x2048 ;;
esac
run_inside "$size"
cat "$work/figures"
echo "e2e_windows_scale$scale: pictures above Learn, keyboard with Learn, messages and Save As centred"
