#!/usr/bin/env bash
# End to end, a deck from another program brought in and learned, on a desktop with a window
# manager (openbox under Xvfb): the real program opens a book, the chapter list's Decks...
# button opens the import screen, the file dialog takes an Anki package made here (a note whose
# question is a 120 x 80 PNG picture, and one whose question is a word and a picture, in the
# nested deck "Animals::Wild"), Import adds its chapter after the selected one, and Learn on
# that chapter shows the picture. The checks are on what the program did: the picture kept as
# it came in the multimedia folder made beside the book, the word set beneath its picture in
# one question picture (drawn by ovelle-convert, found beside the program), the saved book's
# chapters and fact fields (ovelle-tool dump), and, read from the X server during Learn, a
# picture window of Learn's that is shown with the picture drawn at its own size in it.
# Screenshots (BINARY_DIR/deck_*.png) are for people.
#
# usage: run_deck_import_e2e.sh PROGRAM TOOL BINARY_DIR
set -euo pipefail

e2e_needs="xprop xwininfo convert identify cmp python3"
. "$(dirname "$0")/e2e_prelude.sh" "$@"
book="$work/books/deck.sdz"
deck="$work/books/animals.apkg"

# The picture: orange, so it is found again on the screen.
convert -size 120x80 xc:'#ff8000' "$work/fox.png"
convert -size 40x40 xc:'#ffd000' "$work/sun.png"
# An Anki package in the layout older programs still write: collection.anki2 with the note
# types and decks as JSON in `col`, the media list as JSON, media file "0" the picture.
python3 - "$deck" "$work/fox.png" "$work/sun.png" <<'PY'
import json, sqlite3, sys, tempfile, os, zipfile
out, png, sun = sys.argv[1], sys.argv[2], sys.argv[3]
with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "collection.anki2")
    db = sqlite3.connect(path)
    db.executescript("""
      CREATE TABLE col (id integer primary key, models text not null, decks text not null);
      CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null);
      CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
        ord integer not null, type integer not null);
      CREATE TABLE revlog (id integer primary key);""")
    models = {"7": {"name": "Basic", "type": 0}}
    decks = {"1": {"name": "Default"}, "5": {"name": "Animals::Wild"}}
    db.execute("INSERT INTO col VALUES (1, ?, ?)", (json.dumps(models), json.dumps(decks)))
    for nid, flds in ((1, '<img src="fox.png">\x1fthe fox'), (2, "el lobo\x1fthe wolf"),
                      (3, 'el sol<br><img src="sun.png">\x1fthe sun')):
        db.execute("INSERT INTO notes VALUES (?, 7, ?)", (nid, flds))
        db.execute("INSERT INTO cards VALUES (?, ?, 5, 0, 0)", (100 + nid, nid))
    db.commit()
    db.close()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(path, "collection.anki2")
        z.writestr("media", json.dumps({"0": "fox.png", "1": "sun.png"}))
        z.write(png, "0")
        z.write(sun, "1")
PY

# A book of one chapter, with no multimedia folder yet.
chapters="[$(chapter_json Existing "$(fact_json uno one 1)")]"
build_book "$book" -e 's/^  "m_owner": "",/  "m_owner": "Dana Decks",/' \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": $chapters|"

program_env 1
export BOOK="$book" DECK="$deck"
rm -f "$bin"/deck_*.png

cat >"$work/inside.sh" <<'INSIDE'
set -eu
stuck_shot=deck_fail.png
. "$E2E_DIR/openbox_session.sh"
start_program "$BOOK"

open_chapter_list "$WORK/books/deck.bak"                       # line 0, "Existing", selected
click_du "$chapters" 46 245 353 262; decks=$(new_screen "$chapters" "import screen")   # Decks...
key alt+c; new_screen "$decks" "file dialog" >/dev/null          # Choose File...
xdotool type --delay 10 "$DECK"
key Return; back_to "$decks" "the import screen after the file dialog"
import -window root "$SHOTS/deck_preview.png"
key alt+i; new_screen "$decks" "summary after Import" >/dev/null
import -window root "$SHOTS/deck_summary.png"
key Return; back_to "$chapters" "the chapter list after the import"

key alt+l; learn=$(new_screen "$chapters" "Learn")              # on the imported chapter
key Return; picture=$(new_top "$learn" "picture window")     # its first fact: the picture
drawn() {
  import -window "$picture" "$WORK/picture.png" 2>/dev/null &&
    convert "$WORK/picture.png" txt:- | grep -q '#FF8000'
}
wait_for "the picture drawn in its window" 30 drawn
xwininfo -id "$picture" | grep -q 'Map State: IsViewable' || fail "the picture window is not shown"
owner=$(printf '%d' "$(xprop -id "$picture" WM_TRANSIENT_FOR | awk '{print $NF}')")
[ "$owner" = "$learn" ] || fail "the picture window does not belong to Learn"
xwininfo -id "$picture" | awk '/^  Width/{w=$NF} /^  Height/{h=$NF} END{print w, h}' \
  >"$WORK/picture_window"
import -window root "$SHOTS/deck_learn.png"

leave_activity "$learn" "$chapters" "$picture"
leave_book                                                   # the book is saved
key alt+d
wait_for_end 30
INSIDE

run_inside

# The picture beside the book as it came, byte for byte.
kept="$work/books/deck media/fox.png"
[ -f "$kept" ] || fail "no fox.png in the multimedia folder: $(ls -R "$work/books")"
cmp -s "$work/fox.png" "$kept" || fail "fox.png in the multimedia folder is not the deck's picture"
# The word beneath its picture: the picture's yellow on top, dark ink below it, one PNG.
made="$work/books/deck media/sun-question.png"
[ -f "$made" ] || fail "no sun-question.png in the multimedia folder: $(ls -R "$work/books")"
read -r kind width height < <(identify -format '%m %w %h\n' "$made")
[ "$kind" = PNG ] && [ "$width" -ge 320 ] && [ "$height" -gt 40 ] ||
  fail "sun-question.png is $kind $width x $height, expected a PNG at least 320 wide, over 40 high"
top=$(convert "$made" -crop "1x1+$((width / 2))+20" txt:- | grep -o '#[0-9A-F]\{6\}')
[ "$top" = "#FFD000" ] || fail "sun-question.png holds $top where the picture is"
ink=$(convert "$made" -crop "${width}x$((height - 50))+0+50" -threshold 50% -format '%[fx:mean]' info:)
awk -v m="$ink" 'BEGIN { exit !(m < 0.999) }' || fail "no text beneath the picture in sun-question.png"

# The saved book: the chapter after the selected one, the picture as the question.
"$tool" dump "$book" >"$work/saved.json" || fail "the saved book is not readable"
tr -d ' \n' <"$work/saved.json" >"$work/flat.json"
grep -q '"m_mediaDir":"deckmedia/"' "$work/flat.json" || fail "the book's multimedia folder: $(grep m_mediaDir "$work/saved.json")"
descriptions=$(grep -o '"m_description":"[^"]*"' "$work/flat.json" | tr '\n' ' ')
[ "$descriptions" = '"m_description":"Existing" "m_description":"Animals-Wild" ' ] ||
  fail "chapters in the saved book: $descriptions"
grep -q '"m_question":"fox.png","m_answer":"thefox","m_example":""' "$work/flat.json" ||
  fail "the picture fact is not in the saved book"
grep -q '"m_question":"ellobo","m_answer":"thewolf"' "$work/flat.json" ||
  fail "the text fact is not in the saved book"
grep -q '"m_question":"sun-question.png","m_answer":"thesun","m_example":""' "$work/flat.json" ||
  fail "the word-and-picture fact is not in the saved book as one question picture"

# The picture window during Learn held the picture at its own size: the orange pixels span
# exactly 120 x 80, inside a window larger than that.
read -r ww wh <"$work/picture_window"
[ "$ww" -gt 120 ] && [ "$wh" -gt 80 ] || fail "the picture window is only $ww x $wh"
span=$(convert "$work/picture.png" txt:- | awk -F'[,: ]+' '
  /#FF8000/ { if (n++ == 0) { x0 = x1 = $1; y0 = y1 = $2 }
              if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
  END { if (n) print x1 - x0 + 1, y1 - y0 + 1, n; else print 0, 0, 0 }')
[ "$span" = "120 80 9600" ] || fail "the picture on the screen spans (width height pixels) $span, expected 120 80 9600"

echo "e2e_deck_import: the deck imported through the Decks screen, its picture shown in Learn" \
  "in a $ww x $wh window; screenshots in $bin"
