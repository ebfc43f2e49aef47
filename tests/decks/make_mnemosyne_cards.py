#!/usr/bin/python3
"""Exports a .cards file with Mnemosyne 2 itself, for the Mnemosyne reader tests.
Usage: DATA_DIR OUT.cards PICTURE.png MAP_BLANK.png MAP_MARKED.png ANKI.apkg
(make-fixtures.sh runs it). The Anki package is imported by Mnemosyne's own Anki importer
first, so its notes travel in the .cards file as Mnemosyne keeps them (card types "7::...")."""
import json, os, shutil, sqlite3, sys, tempfile, zipfile
from mnemosyne.script import Mnemosyne
data, out, pic, blank, marked, apkg = sys.argv[1:7]


def with_cloze_note(package, work):
    """The package with a cloze note type and a note with nested clozes added to its
    collection the way Anki 2.1 keeps them (type 1, one card per cloze number)."""
    with zipfile.ZipFile(package) as z:
        z.extractall(work)
    db = sqlite3.connect(os.path.join(work, "collection.anki2"))
    models = json.loads(db.execute("select models from col").fetchone()[0])
    basic = next(iter(models.values()))
    cloze = json.loads(json.dumps(basic))
    cloze.update({"id": 1797147000999, "name": "Cloze", "type": 1, "req": [],
                  "flds": [dict(basic["flds"][0], name="Text", ord=0),
                           dict(basic["flds"][1], name="Extra", ord=1)],
                  "tmpls": [dict(basic["tmpls"][0], name="Cloze", qfmt="{{cloze:Text}}",
                                 afmt="{{cloze:Text}}<br>{{Extra}}")]})
    models[str(cloze["id"])] = cloze
    db.execute("update col set models = ?", (json.dumps(models),))
    card = db.execute("select * from cards limit 1").fetchone()
    db.execute("insert into notes values (1797147000900, 'clozeguid', ?, 0, -1, '', ?, '', 0, "
               "0, '')", (cloze["id"], "{{c1::Paris is in {{c2::France}}}}.\x1fcapital"))
    for ord_ in (0, 1):
        db.execute("insert into cards values (%s)" % ",".join("?" * len(card)),
                   (1797147000901 + ord_, 1797147000900, card[2], ord_) + tuple(card[4:]))
    db.commit()
    db.close()
    out_package = os.path.join(work, "with-cloze.apkg")
    with zipfile.ZipFile(out_package, "w") as z:
        for name in os.listdir(work):
            if name != "with-cloze.apkg":
                z.write(os.path.join(work, name), name)
    return out_package


apkg = with_cloze_note(apkg, tempfile.mkdtemp())
m = Mnemosyne(data)
media = m.database().media_dir()
for src, name in ((pic, "pic.png"), (blank, "europe.png"), (marked, "europe-paris.png")):
    shutil.copy(src, os.path.join(media, name))
c = m.controller()
for p in m.plugins():
    if type(p).__name__ in ("ClozePlugin", "SentencePlugin", "MapPlugin"):
        p.activate()
c.create_new_cards({"f": "la casa", "b": "the house"}, m.card_type_with_id("1"), grade=-1,
                   tag_names=["Spanish::Nouns"])
c.create_new_cards({"f": "perro", "b": "dog &amp; <b>hound</b>"}, m.card_type_with_id("2"),
                   grade=-1, tag_names=["Spanish::Nouns"])
c.create_new_cards({"f": "gehen", "p_1": "ˈɡeːən", "m_1": "to go", "n": "irregular"},
                   m.card_type_with_id("3"), grade=-1, tag_names=["German"])
c.create_new_cards({"text": "La [casa:house] es [grande]."}, m.card_type_with_id("5"),
                   grade=-1, tag_names=[])
c.create_new_cards({"f": '<img src="pic.png">', "b": "green"}, m.card_type_with_id("1"),
                   grade=-1, tag_names=["German"])
# Text as typed in Mnemosyne's card editor: a "<" that opens no tag, and line breaks.
c.create_new_cards({"f": "if a<b then", "b": "a is less\nthan b"}, m.card_type_with_id("1"),
                   grade=-1, tag_names=["Maths"])
c.create_new_cards({"f": "Voy a la [biblioteca:place].", "p_1": "boj a la βiβljoˈteka",
                    "m_1": "I am going to the library.", "n": "ir a"},
                   m.card_type_with_id("6"), grade=-1, tag_names=["Sentences"])
c.create_new_cards({"f": "Hola.", "m_1": "Hello."}, m.card_type_with_id("6"), grade=-1,
                   tag_names=["Sentences"])
c.create_new_cards({"loc": "Paris", "blank": '<img src="europe.png">',
                    "marked": '<img src="europe-paris.png">'}, m.card_type_with_id("4"),
                   grade=-1, tag_names=["Maps"])
m.main_widget().show_information = lambda *a, **k: None
m.main_widget().show_question = lambda *a, **k: 0
for f in m.component_manager.all("file_format"):
    if type(f).__name__ == "Anki2":
        f.do_import(os.path.abspath(apkg))
m.main_widget().show_export_metadata_dialog = lambda: {"author_name": "Ovelle tests"}
for f in m.component_manager.all("file_format"):
    if type(f).__name__ == "Mnemosyne2Cards":
        f.do_export(os.path.abspath(out))
m.finalise()
