# Sourced by the end-to-end scripts inside their Xvfb session: starts openbox and waits until it
# has claimed the screen; stacked and top read the program's windows (its process in $pid) as
# the window manager stacks them, as the user sees them; new_top waits for a new one (the
# sourcing script defines fail).
openbox >/dev/null 2>&1 &
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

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

# Waits until the top window is another one than $1 and prints it; fails naming $2 (what was
# expected) when none comes or the program has ended.
new_top() {
  local t
  for _ in $(seq 150); do
    t=$(top)
    [ -n "$t" ] && [ "$t" != "$1" ] && { sleep 0.3; top; return; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no ${2:-new window}"
}
