# Sourced, with the script's arguments, by the end-to-end scripts whose usage is
# "PROGRAM TOOL BINARY_DIR": sets program, tool and bin; fails at once when a command they need
# is missing (xvfb-run, xdotool, xprop, xwininfo, import, openbox and those named in
# $e2e_needs); makes the work folder $work, removed at the end, with the program's own config,
# data, home, books and runtime folders; fail reports a failure with what the program wrote.
# Inside the Xvfb session the scripts source openbox_session.sh, whose wait_for every step uses.
if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM TOOL BINARY_DIR" >&2
  exit 2
fi
program=$(realpath "$1")
tool=$(realpath "$2")
mkdir -p "$3"
bin=$(realpath "$3")

for cmd in xvfb-run xdotool xprop xwininfo import openbox ${e2e_needs:-}; do
  if ! command -v "$cmd" >/dev/null; then
    echo "FAIL: $cmd is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/home" "$work/books" "$work/runtime"
chmod 700 "$work/runtime"

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/program.log" ]; then
    echo "--- program output" >&2
    cat "$work/program.log" >&2
  fi
  exit 1
}
