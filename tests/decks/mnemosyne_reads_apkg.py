#!/usr/bin/python3
"""Imports an Anki package with Mnemosyne 2's own Anki importer (Debian's mnemosyne package)
and writes the cards it made as JSON to OUT.json: each card's fact fields and tags.
Usage: DATA_DIR PACKAGE.apkg OUT.json"""
import json, os, sys
from mnemosyne.script import Mnemosyne
data, package, out = sys.argv[1], sys.argv[2], sys.argv[3]
m = Mnemosyne(data)
m.main_widget().show_information = lambda *a, **k: None
m.main_widget().show_question = lambda *a, **k: 0
m.main_widget().show_error = lambda message, *a, **k: sys.exit("error: " + message)
for f in m.component_manager.all("file_format"):
    if type(f).__name__ == "Anki2":
        f.do_import(os.path.abspath(package))
db = m.database()
cards = []
for (cid,) in db.con.execute("select _id from cards order by _id"):
    card = db.card(cid, is_id_internal=True)
    cards.append({"fields": card.fact.data, "tags": sorted(t.name for t in card.tags)})
m.finalise()
with open(out, "w", encoding="utf-8") as f:
    json.dump(cards, f)
