#!/usr/bin/env bash
# End to end: the real program under Xvfb, with the openbox window manager, opens a copy of the sample book named (relatively) on
# its command line, shows the welcome screen, and is closed with its own Done button. The
# screenshot (BINARY_DIR/welcome.png) is for people to look at; the checks are on what the
# program did: the backup and CPL files beside the book, the last file remembered in
# Ovelle.ini as an absolute path, the book itself untouched, and exit code 0.
# With "latin1" the book's name holds a Latin-1 byte (not valid UTF-8) and the program runs in
# a UTF-8 locale: the name must reach the file system as the same bytes.
#
# usage: run_e2e.sh PROGRAM TOOL SOURCE_DIR BINARY_DIR [latin1]
set -euo pipefail

if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: $0 PROGRAM TOOL SOURCE_DIR BINARY_DIR [latin1]" >&2
  exit 2
fi
stem=sample
if [ "${5:-}" = latin1 ]; then
  stem=$(printf 'caf\351 sample')
  export LC_ALL=C.UTF-8
fi
src=$(realpath "$3")
. "$(dirname "$0")/e2e_prelude.sh" "$1" "$2" "$4"
book="$work/books/$stem.sdz"

# The value of one top-level string field of `ovelle-tool dump`.
field() {
  sed -n "s/^  \"$2\": \"\(.*\)\",\{0,1\}\$/\1/p" "$1"
}

if [ -f "$src/samples/sample.sdz" ]; then
  cp "$src/samples/sample.sdz" "$book"
else
  # No sample yet: make one from an empty book with an owner and a name.
  build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Erin Endtoend",/' \
    -e 's/^  "m_bookName": "",/  "m_bookName": "End to End Book",/'
fi
cp "$book" "$work/original.sdz"
"$tool" dump "$book" >"$work/expected.json" || fail "the sample is not a readable learning file"
owner=$(field "$work/expected.json" m_owner)
name=$(field "$work/expected.json" m_bookName)
face=$(field "$work/expected.json" m_fontFace)
[ -n "$owner" ] && [ -n "$name" ] || fail "the sample book has no owner or no name"

program_env
export SHOT="$bin/welcome.png" STEM="$stem"
rm -f "$SHOT"

# Runs inside Xvfb: start, wait for the welcome screen, take the picture, press Done.
cat >"$work/inside.sh" <<'INSIDE'
set -u
# As on a desktop: a window manager places, decorates and focuses the windows.
. "$E2E_DIR/openbox_session.sh"
cd "$WORK/books"
start_program "$STEM.sdz"
await_welcome "$WORK/books/$STEM.bak"
import -window root "$SHOT"
key alt+d           # Done
wait_for_end 30
INSIDE

run_inside
[ -s "$SHOT" ] || fail "no screenshot"

# The load wrote the backup: the same book (owner and name as in the file).
[ -f "$work/books/$stem.bak" ] || fail "no backup file"
"$tool" dump "$work/books/$stem.bak" >"$work/backup.json" || fail "the backup is not readable"
[ "$(field "$work/backup.json" m_owner)" = "$owner" ] || fail "backup owner differs"
[ "$(field "$work/backup.json" m_bookName)" = "$name" ] || fail "backup book name differs"
# Equal but for the logged marks, which a load clears.
grep -v '"m_cplLogged"' "$work/expected.json" >"$work/expected-facts.json"
grep -v '"m_cplLogged"' "$work/backup.json" >"$work/backup-facts.json"
cmp -s "$work/expected-facts.json" "$work/backup-facts.json" || fail "the backup holds another book"

# A fresh CPL file, in text mode.
printf 'CPL Chapter using Fontname: %s\r\n' "$face" >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/books/$stem.txt" || fail "CPL file content differs"

# The command line was remembered, made absolute.
LC_ALL=C grep -qxF "LAST_FILE_NAME=$book" "$OVELLE_INI" ||
  fail "LAST_FILE_NAME is not $book: $(grep LAST_FILE_NAME "$OVELLE_INI" || echo missing)"

# Done saves nothing.
cmp -s "$work/original.sdz" "$book" || fail "the book was changed"

echo "e2e_welcome: welcome screen showed $owner / $name, screenshot $SHOT, Done ended with 0"
