# Sourced by the end-to-end scripts inside their Xvfb session: starts openbox and waits until it
# has claimed the screen; stacked and top read the program's windows (its process in $pid) as
# the window manager stacks them, as the user sees them.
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
