# Sourced, with PROGRAM TOOL BINARY_DIR (a script with another usage checks its own and passes
# these three), by the end-to-end scripts: sets program, tool, bin and e2e_dir (this folder);
# fails at once when a command they need is missing (xvfb-run, xdotool, xprop, xwininfo,
# import, openbox and those named in $e2e_needs); makes the work folder $work, removed at the
# end, with the program's own config, data, home, books and runtime folders; fail reports a
# failure with what the program (and the walk inside the session) wrote. The functions below
# build the book, set the program's surroundings and run $work/inside.sh in the Xvfb session,
# where it sources openbox_session.sh, whose wait_for every step uses.
if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM TOOL BINARY_DIR" >&2
  exit 2
fi
program=$(realpath "$1")
tool=$(realpath "$2")
mkdir -p "$3"
bin=$(realpath "$3")
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for cmd in xvfb-run xdotool xprop xwininfo import openbox ${e2e_needs:-}; do
  if ! command -v "$cmd" >/dev/null; then
    echo "FAIL: $cmd is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

# The program resolves its command line against the physical working directory.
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
  if [ -s "$work/walk.log" ]; then
    echo "--- walk.log" >&2
    cat "$work/walk.log" >&2
  fi
  exit 1
}

# A private sound server with a null output (tests/support/null-sound.sh) under $work/sound,
# stopped at the end before the work folder goes.
start_sound() {
  . "$e2e_dir/../support/null-sound.sh"
  start_null_sound "$work/sound"
  trap 'kill "$NULL_SOUND_PID" 2>/dev/null; wait "$NULL_SOUND_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
}

# The JSON of a fact (QUESTION ANSWER [CPL_COUNT, 5 unless given]) and of a chapter
# (DESCRIPTION FACTS [MASTERED, 0 unless given]) as `ovelle-tool dump` writes them.
fact_json() {
  printf '{"m_question": "%s", "m_answer": "%s", "m_example": "", "m_cplCount": %s, ' \
    "$1" "$2" "${3:-5}"
  printf '"m_cplLogged": 0, "m_reservedTime": 0}'
}
chapter_json() {
  printf '{"m_description": "%s", "m_prompt": "", "m_uStatus": "", "m_indent": 0, ' "$1"
  printf '"m_summary": 0, "m_mastered": %s, "m_reservedFlag": 0, "m_reservedText": "", ' "${3:-0}"
  printf '"m_facts": [%s]}' "$2"
}

# A 4 x 2 picture, 24 bits a pixel, rows of 12 bytes, written to PATH.
write_bmp() {
  {
    printf 'BM\x4e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
    printf '\x28\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00'
    printf '\x00\x00\x00\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'
    for _ in 1 2; do printf '\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff\xff'; done
  } >"$1"
}

# Builds the learning file BOOK from an empty book's dump ($work/empty.json) edited by the sed
# expressions given (-e 's/.../.../' ...).
build_book() {
  local book=$1
  shift
  "$tool" new "$work/empty.sdz"
  "$tool" dump "$work/empty.sdz" >"$work/empty.json"
  sed "$@" "$work/empty.json" >"$work/book.json"
  "$tool" build "$work/book.json" "$book" || fail "could not build the book"
}

# The program's surroundings, exported for the session: its own Ovelle.ini, config and data
# folders, its home and runtime folders (unless start_sound has set them to the sound
# server's), Qt's X platform (at QT_SCALE_FACTOR SCALE when given, else as Qt chooses), and
# PROGRAM, WORK, SHOTS (BINARY_DIR) and E2E_DIR for inside.sh.
program_env() {
  export OVELLE_INI="$work/config/Ovelle.ini"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  if [ -z "${NULL_SOUND_PID:-}" ]; then
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  fi
  if [ -n "${1:-}" ]; then
    export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$1
  else
    unset QT_QPA_PLATFORM
  fi
  export PROGRAM="$program" WORK="$work" SHOTS="$bin" E2E_DIR="$e2e_dir"
}

# Runs $work/inside.sh under Xvfb (a screen of SIZE, 1280x1024 unless given; traced with
# OVELLE_E2E_TRACE set) and fails with what it wrote to $work/why, or when the program's exit
# code it wrote to $work/rc is not 0.
run_inside() {
  xvfb-run -a -s "-screen 0 ${1:-1280x1024}x24" bash ${OVELLE_E2E_TRACE:+-x} "$work/inside.sh" ||
    true
  [ -f "$work/why" ] && fail "$(cat "$work/why")"
  local rc
  rc=$(cat "$work/rc" 2>/dev/null || true)
  [ "$rc" = "0" ] || fail "exit code ${rc:-unknown}, expected 0"
}
