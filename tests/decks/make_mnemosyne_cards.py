#!/usr/bin/python3
"""Exports a .cards file with Mnemosyne 2 itself, for the Mnemosyne reader tests.
Usage: DATA_DIR OUT.cards PICTURE.png (make-fixtures.sh runs it)."""
import os, shutil, sys
from mnemosyne.script import Mnemosyne
data, out, pic = sys.argv[1], sys.argv[2], sys.argv[3]
m = Mnemosyne(data)
media = m.database().media_dir()
shutil.copy(pic, os.path.join(media, "pic.png"))
c = m.controller()
for p in m.plugins():
    if type(p).__name__ == "ClozePlugin":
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
m.main_widget().show_export_metadata_dialog = lambda: {"author_name": "Ovelle tests"}
for f in m.component_manager.all("file_format"):
    if type(f).__name__ == "Mnemosyne2Cards":
        f.do_export(os.path.abspath(out))
m.finalise()
