#!/usr/bin/env bash
# Makes the files in tests/decks/data with the programs that write them in the wild, so the
# reader tests read what other programs wrote rather than what our own writer would. Run it by
# hand after changing it and commit the results; the tests do not run it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
data="$here/data"
mkdir -p "$data"

# CSV and TSV from Python's csv module: quotes, doubled quotes, line breaks inside quotes.
python3 - "$data" <<'PY'
import csv, sys, os
d = sys.argv[1]
rows = [["Front", "Back", "Notes"],
        ["la casa", "the house", 'said "casa"'],
        ["el perro, el gato", "the dog,\nthe cat", "two lines"],
        ["café", "coffee", ""],
        ["", "", ""],
        ["  spaced  ", "x;y", "tab\there"]]
with open(os.path.join(d, "python.csv"), "w", newline="", encoding="utf-8") as f:
    csv.writer(f).writerows(rows)
with open(os.path.join(d, "python.tsv"), "w", newline="", encoding="utf-8") as f:
    csv.writer(f, dialect="excel-tab").writerows(rows)
with open(os.path.join(d, "python-cp1252.csv"), "w", newline="", encoding="cp1252") as f:
    csv.writer(f, delimiter=";").writerows([["façade", "Fassade"], ["€uro", "Euro"]])
with open(os.path.join(d, "python-utf16.csv"), "w", newline="", encoding="utf-16") as f:
    csv.writer(f).writerows([["日本", "Japan"], ["Straße", "street"]])
PY

# Anki packages from an independent package writer on the npm registry (anki-apkg-export),
# with a PNG picture (ImageMagick) larger than 1024x768 and a WAV sound (espeak-ng).
tools="$(mktemp -d)"
trap 'rm -rf "$tools"' EXIT
(cd "$tools" && npm init -y >/dev/null && npm install --silent anki-apkg-export@4.0.3 >/dev/null)
convert -size 2048x1024 xc:'#3366cc' -fill '#ff0000' -draw 'rectangle 0,0 1023,1023' \
  "$tools/flag.png"
espeak-ng -w "$tools/hola.wav" -s 200 "hola"
NODE_PATH="$tools/node_modules" node - "$tools" "$data" <<'JS'
const fs = require('fs');
const path = require('path');
const AnkiExport = require('anki-apkg-export').default;
const [tools, data] = process.argv.slice(2);
async function write(name, deck, build) {
  const apkg = new AnkiExport(deck);
  build(apkg);
  fs.writeFileSync(path.join(data, name), await apkg.save(), 'binary');
}
(async () => {
  await write('npm-basic.apkg', 'Languages::Spanish', apkg => {
    apkg.addMedia('flag.png', fs.readFileSync(path.join(tools, 'flag.png')));
    apkg.addMedia('hola.wav', fs.readFileSync(path.join(tools, 'hola.wav')));
    apkg.addCard('la casa', 'the house');
    apkg.addCard('caf&eacute; &amp; t&eacute;<br>two words', 'coffee &lt;and&gt; tea');
    apkg.addCard('<img src="flag.png" />', 'which flag?');
    apkg.addCard('hola', '[sound:hola.wav]');
    apkg.addCard('perro', 'dog [sound:missing.wav]');
    apkg.addCard('gato', 'cat [sound:gato.mp3]');
    apkg.addCard('<script>alert(1)</script>x', '<div>y</div><div>z</div>');
  });
})();
JS

# A Mnemosyne 2 .cards file exported by Mnemosyne itself (Debian's mnemosyne package, driven
# from Python through its scripting interface): front-to-back, both ways, vocabulary, cloze,
# sentence and map cards, text with a bare "<" and line breaks, tags (one nested), PNG
# pictures, and the Anki package above (with a nested cloze note added) brought in through
# Mnemosyne's own Anki importer, whose notes it keeps as card types "7::...".
work="$(mktemp -d)"
convert -size 1200x900 xc:'#00aa00' "$work/pic.png"
convert -size 64x48 xc:'#ffffff' "$work/blank.png"
convert -size 64x48 xc:'#ffffff' -fill '#ff0000' -draw 'rectangle 30,20 33,23' "$work/marked.png"
/usr/bin/python3 "$here/make_mnemosyne_cards.py" "$work/data" "$data/mnemosyne.cards" \
  "$work/pic.png" "$work/blank.png" "$work/marked.png" "$data/npm-basic.apkg" >/dev/null
rm -rf "$work"
