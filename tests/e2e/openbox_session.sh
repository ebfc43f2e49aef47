# Sourced by the end-to-end scripts inside their Xvfb session ($pid is set once the program
# runs, by start_program). Every step waits for the state it needs through
# wait_for, never for a fixed time: a window mapped, the keyboard with a screen, a text in a
# box, a file written. This file starts openbox and waits until it has claimed the screen.

# Unless the sourcing script has a fail of its own: a failure is written to $WORK/why for the
# script outside the session to report, with a screenshot of the screen when $stuck_shot names
# one (in $SHOTS), and the program is stopped.
if ! declare -F fail >/dev/null; then
  fail() {
    echo "$*" >"$WORK/why"
    [ -z "${stuck_shot:-}" ] || import -window root "$SHOTS/$stuck_shot"
    [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null
    exit 0
  }
fi

# Waits until COMMAND... succeeds, trying every tenth of a second, for at most DEADLINE seconds;
# fails naming WHAT (the state awaited, and $why_not should COMMAND have set it) when it does
# not, or at once when the program ($pid, when set) has ended.
#   usage: wait_for WHAT DEADLINE COMMAND...
wait_for() {
  local what=$1 deadline=$2
  shift 2
  local end=$(($(date +%s%N) + deadline * 1000000000))
  until "$@"; do
    if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
      fail "the program ended while waiting for $what"
    fi
    [ "$(date +%s%N)" -lt "$end" ] || fail "no $what within $deadline s${why_not:+ ($why_not)}"
    sleep 0.1
  done
}

# Waits for the program ($pid) to end by itself and leaves its exit code in $WORK/rc.
wait_for_end() {
  local end=$(($(date +%s%N) + $1 * 1000000000))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(date +%s%N)" -lt "$end" ] || fail "the program did not end within $1 s"
    sleep 0.1
  done
  local rc=0
  wait "$pid" || rc=$?
  echo "$rc" >"$WORK/rc"
}

# openbox is up once it has claimed the screen; one that ended first (as it has, rarely, under
# load) is started again, its words kept for the failure message.
wm_log="${WORK:-${TMPDIR:-/tmp}}/openbox.$$.log"
start_wm() {
  openbox --sm-disable >>"$wm_log" 2>&1 &
  wm_pid=$!
}
wm_up() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    why_not="openbox ended: $(tail -c 300 "$wm_log" | tr '\n' ' ')"
    start_wm
  fi
  return 1
}
start_wm
wait_for "window manager" 60 wm_up

# Keys pressed as a user presses them (each noted on standard error with OVELLE_E2E_TRACE set).
key() {
  [ -z "${OVELLE_E2E_TRACE:-}" ] || echo "at $(date +%s.%N) key $*" >&2
  xdotool key --clearmodifiers "$@"
}
# Text typed as a user types it, a key every 40 ms.
typed() { xdotool type --delay 40 "$1"; }
# Clicks the dialog-unit point (X, Y) of window $1, a screen of $4 x $5 dialog units (353 x 228
# unless given).
click_du() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH * $2 / ${4:-353})) $((HEIGHT * $3 / ${5:-228})) click 1
}
# Puts keysyms (such as ntilde) on spare keys before the program starts. xdotool types a
# character the keymap lacks by remapping a key just for it, and a busy program may read that
# key with the old map and lose the character.
keys_for() {
  local sym code
  for sym in "$@"; do
    code=$(xmodmap -pke | awk 'NF == 3 { print $2; exit }')
    [ -n "$code" ] || fail "no spare key for $sym"
    xmodmap -e "keycode $code = $sym" || fail "cannot put $sym on key $code"
  done
}

# The program's mapped windows, bottom to top.
stacked() {
  local mine
  mine=" $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | tr '\n' ' ') "
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | cut -d'#' -f2 | tr ',' ' '); do
    w=$((w))
    case "$mine" in *" $w "*) echo "$w" ;; esac
  done
}
top() { stacked | tail -1; }
top_is() { [ "$(top)" = "$1" ]; }
top_is_not() { local t; t=$(top); [ -n "$t" ] && [ "$t" != "$1" ]; }
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
on_top_with_keyboard() { [ "$(top)" = "$1" ] && has_keyboard "$1"; }
# The number of the program's windows showing.
shown_count() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -c . || true; }
shows_windows() { [ "$(shown_count)" -eq "$1" ]; }

# Waits until the top window is another one than $1 (a picture window, say) and prints it.
new_top() {
  wait_for "${2:-new window}" 30 top_is_not "$1"
  top
}
# The same for a screen or message that is then driven from the keyboard: it also has it.
new_screen() {
  local t
  wait_for "${2:-new screen}" 30 top_is_not "$1"
  t=$(top)
  wait_for "the keyboard with ${2:-the new screen}" 30 has_keyboard "$t"
  echo "$t"
}
# The welcome screen, over the program's backdrop, once it has the keyboard; printed.
top_of_two_has_keyboard() { [ "$(shown_count)" -ge 2 ] && has_keyboard "$(top)"; }
welcome_screen() {
  wait_for "welcome screen" 30 top_of_two_has_keyboard
  top
}
# Waits until $1 is the top window again and has the keyboard.
back_to() { wait_for "${2:-that screen} again" 30 on_top_with_keyboard "$1"; }

# Done on an activity (window $1, its picture window $3 if any): back in the chapter list $2,
# past the "Time Invested" message the list shows when the activity took a minute or more, as
# on a slow machine it may.
activity_gone() {
  local t
  t=$(top)
  [ -n "$t" ] && [ "$t" != "$1" ] && [ "$t" != "${2:-}" ]
}
leave_activity() {
  key alt+d
  wait_for "the activity closed" 30 activity_gone "$1" "${3:-}"
  steady_from_now
  wait_for "steady windows after the activity" 30 steady
  [ "$(top)" = "$2" ] || key Return
  back_to "$2" "the chapter list after the activity"
}

# What part of a window shows, as the user sees it: the rectangle (x y width height, in dialog
# units of a 353 x 228 screen) of window $1, as an image on standard output.
look_at() {
  local w h
  read -r w h < <(xwininfo -id "$1" | awk '/^  Width/{w=$NF} /^  Height/{h=$NF} END{print w, h}')
  import -window "$1" -crop "$((w * $4 / 353))x$((h * $5 / 228))+$((w * $2 / 353))+$((h * $3 / 228))" \
    +repage miff:- 2>/dev/null
}
# The number of colours in the rectangle (as look_at).
colours_in() { look_at "$@" | convert - -format '%k' info: 2>/dev/null; }
# A box holds text: its rectangle has more than one colour; and the reverse. Leave the caret's
# place (the box's first few units) out of the rectangle.
box_shows_text() { [ "$(colours_in "$@")" -gt 1 ] 2>/dev/null; }
box_is_empty() { [ "$(colours_in "$@")" -eq 1 ] 2>/dev/null; }
# A checksum of the rectangle's look, and whether it now looks otherwise than checksum $1.
look_sum() { look_at "$@" | convert - rgb:- 2>/dev/null | md5sum; }
looks_other_than() {
  local was=$1
  shift
  [ "$(look_sum "$@")" != "$was" ]
}
# The stacking and the keyboard read alike three times running, a tenth of a second apart: the
# window manager and the program have done what the last step (a click, say) made them do.
# Call steady_from_now first.
steady_from_now() { steady_state="" steady_reads=0; }
steady() {
  local now
  now="$(stacked | tr '\n' ' ')/$(xdotool getwindowfocus 2>/dev/null)"
  if [ "$now" = "$steady_state" ]; then
    steady_reads=$((steady_reads + 1))
  else
    steady_state=$now steady_reads=0
  fi
  [ "$steady_reads" -ge 2 ]
}
# A screenshot of the whole screen into $SHOTS/NAME once window WINDOW looks the same twice
# running, a fifth of a second apart: it shows what the last keys led to.
#   usage: settled_shot WINDOW NAME
same_look_twice() {
  import -window "$1" "$WORK/look_b.png" 2>/dev/null || return 1
  if [ -f "$WORK/look_a.png" ] && cmp -s "$WORK/look_a.png" "$WORK/look_b.png"; then
    return 0
  fi
  mv "$WORK/look_b.png" "$WORK/look_a.png"
  sleep 0.1
  return 1
}
settled_shot() {
  rm -f "$WORK/look_a.png"
  wait_for "a steady look of the window for $2" 30 same_look_twice "$1"
  import -window root "$SHOTS/$2"
}
# A file exists and holds a line with the fixed text $2.
file_holds() { [ -f "$1" ] && grep -qF -- "$2" "$1"; }

# Starts $PROGRAM with ARGS, its output in $WORK/program.log; $pid is then set, and $WORK/rc
# says "never ended" until wait_for_end writes the exit code. The program does not outlive the
# session.
start_program() {
  "$PROGRAM" "$@" >"$WORK/program.log" 2>&1 &
  pid=$!
  echo "never ended" >"$WORK/rc"
  trap 'kill $pid 2>/dev/null || true' EXIT
}
# The welcome screen once the load has written the backup BACKUP (the book's .bak) and the
# screen, over the backdrop, has the keyboard; sets $welcome.
await_welcome() {
  wait_for "the backup the load writes" 30 test -f "$1"
  welcome=$(welcome_screen)
}
# From the keyboard, as a learner opens a book: after await_welcome BACKUP, Open Last File Used
# (the information screen, $info) and Work with Chapters (the chapter list, $chapters).
open_chapter_list() {
  await_welcome "$1"
  key alt+l; info=$(new_screen "$welcome" "information screen")
  key alt+w; chapters=$(new_screen "$info" "chapter list")
}
# Back from the chapter list: Done on it and on the information screen (which saves the book),
# each awaited, leaving the welcome screen on top with the keyboard.
leave_book() {
  key alt+d; back_to "$info" "the information screen"
  key alt+d; back_to "$welcome" "the welcome screen"
}
