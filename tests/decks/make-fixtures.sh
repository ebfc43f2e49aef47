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
