#!/usr/bin/env python3
"""Makes an Anki package in the current layout (collection.anki21b) from its published schema,
with the sqlite3 and zstd command-line tools, for the Anki reader tests.
Usage: OUT.apkg [NAME=FILE ...] [note:OCCLUSION|IMAGE|HEADER|BACK EXTRA|COMMENTS ...]

With media files named, a third deck "Media" holds notes as language decks have them: sounds
on the back and on the front, alone and beside text, a picture beside text and an SVG one,
each file stored under NAME. Each "note:" argument adds a note of the note type Anki ships as
"Image Occlusion" (a cloze kind; fields Occlusion, Image, Header, Back Extra, Comments) to a
deck "Anatomy", its fields given in order between "|".

The collection (schema 18): note types in `notetypes` (config protobuf field 1 = kind, 1 for
cloze), decks in `decks` (nested names joined by 0x1f), notes with fields joined by 0x1f,
cards naming note, deck (and the home deck `odid` of a card in a filtered deck) and template;
each note type's fields in `fields` and card templates in `templates` (config protobuf
q_format = 1, a_format = 2). The media list is a zstd-compressed protobuf
MediaEntries { repeated MediaEntry entries = 1 } with MediaEntry { string name = 1;
uint32 size = 2; bytes sha1 = 3 }, entry i stored as the zip member "i", itself
zstd-compressed. A legacy collection.anki2 asks older programs to update, as Anki writes it.
(The tables' "collate unicase" is left out: the sqlite3 tool does not know Anki's collation.)
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

SCHEMA = """
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null,
  factor integer not null, time integer not null, type integer not null);
CREATE TABLE notetypes (id integer not null primary key, name text not null,
  mtime_secs integer not null, usn integer not null, config blob not null);
CREATE TABLE decks (id integer primary key not null, name text not null,
  mtime_secs integer not null, usn integer not null, common blob not null,
  kind blob not null);
CREATE TABLE fields (ntid integer not null, ord integer not null, name text not null,
  config blob not null, PRIMARY KEY (ntid, ord)) without rowid;
CREATE TABLE templates (ntid integer not null, ord integer not null, name text not null,
  mtime_secs integer not null, usn integer not null, config blob not null,
  PRIMARY KEY (ntid, ord)) without rowid;
CREATE INDEX ix_cards_nid on cards (nid);
INSERT INTO col VALUES (1, 0, 0, 0, 18, 0, 0, 0, '', '', '', '', '');
"""


def q(text):
    return "'" + text.replace("'", "''") + "'"


def fields(*values):
    # 0x1f between fields, written as SQL char(31).
    return " || char(31) || ".join(q(v) for v in values)


def png_2x2():
    """A 2x2 RGBA PNG: red, half-transparent blue, opaque green, fully transparent."""
    rows = [bytes([0, 255, 0, 0, 255, 0, 0, 255, 128]), bytes([0, 0, 255, 0, 255, 0, 0, 0, 0])]
    raw = b"".join(rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def varint(n):
    out = b""
    while True:
        byte = n & 0x7F
        n >>= 7
        if n:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def length_delimited(field, body):
    return varint(field << 3 | 2) + varint(len(body)) + body


def zstd(data, work, name):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    subprocess.run(["zstd", "-q", "-f", path, "-o", path + ".zst"], check=True)
    with open(path + ".zst", "rb") as f:
        return f.read()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def templates(ntid, *sides):
    """SQL rows of a note type's card templates, each (question format, answer format)."""
    sql = ""
    for ord_, (qfmt, afmt) in enumerate(sides):
        config = length_delimited(1, qfmt.encode()) + length_delimited(2, afmt.encode())
        sql += "INSERT INTO templates VALUES (%d, %d, 'Card %d', 0, 0, X'%s');\n" % (
            ntid, ord_, ord_ + 1, config.hex())
    return sql


def field_names(ntid, *names):
    return "".join("INSERT INTO fields VALUES (%d, %d, %s, X'');\n" % (ntid, i, q(n))
                   for i, n in enumerate(names))


def sqlite(path, sql):
    subprocess.run(["sqlite3", path], input=("BEGIN;\n" + sql + "COMMIT;\n").encode(), check=True)
    with open(path, "rb") as f:
        return f.read()


def main():
    out = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        sql = SCHEMA
        sql += "INSERT INTO notetypes VALUES (100, 'Basic', 0, 0, X'');\n"
        sql += "INSERT INTO notetypes VALUES (101, 'Basic (and reversed card)', 0, 0, X'');\n"
        sql += "INSERT INTO notetypes VALUES (102, 'Cloze', 0, 0, X'0801');\n"
        sql += "INSERT INTO notetypes VALUES (103, 'Basic (optional reversed card)', 0, 0, X'');\n"
        sql += field_names(100, "Front", "Back", "Notes", "Gender")
        sql += templates(100, ("{{Front}}", "{{FrontSide}}<hr id=answer>{{Back}}<br>{{Notes}} "
                                            "{{hint:Gender}}"))
        sql += field_names(101, "Front", "Back")
        sql += templates(101, ("{{Front}}", "{{FrontSide}}<hr id=answer>{{Back}}"),
                         ("{{Back}}", "{{FrontSide}}<hr id=answer>{{Front}}"))
        sql += field_names(102, "Text", "Back Extra")
        sql += templates(102, ("{{cloze:Text}}", "{{cloze:Text}}<br>{{Back Extra}}"))
        sql += field_names(103, "Front", "Back", "Add Reverse")
        sql += templates(103, ("{{Front}}", "{{FrontSide}}<hr id=answer>{{Back}}"),
                         ("{{#Add Reverse}}{{Back}}{{/Add Reverse}}",
                          "{{FrontSide}}<hr id=answer>{{Front}}"))
        sql += "INSERT INTO decks VALUES (1, 'Default', 0, 0, X'', X'');\n"
        sql += "INSERT INTO decks VALUES (12, 'Filtered Deck 1', 0, 0, X'', X'');\n"
        sql += "INSERT INTO decks VALUES (10, 'Words', 0, 0, X'', X'');\n"
        sql += "INSERT INTO decks VALUES (11, 'Geography' || char(31) || 'Europe', 0, 0, X'', X'');\n"
        notes = [
            (1, 100, 10, fields("der Hund", "the dog", "<i>noun</i>", "masculine")),
            (2, 101, 10, fields("laufen", "to run")),
            (3, 102, 11, fields("{{c1::Paris}} is the capital of {{c2::France::country}}.",
                                "Back extra")),
            (4, 100, 10, fields('<img src="pic.png">', "a picture")),
            (5, 100, 10, fields("missing", '<img src="gone.png">')),
            # The flag that asks for the reverse card.
            (6, 103, 10, fields("el gato", "the cat", "y")),
            # Nested clozes.
            (7, 102, 11, fields("{{c1::Paris is in {{c2::France}}}}.", "")),
            # Moved to a filtered deck for a while; its home deck is odid.
            (8, 100, (12, 10), fields("la mesa", "the table", "", "")),
        ]
        occlusions = [arg[5:].split("|") for arg in sys.argv[2:] if arg.startswith("note:")]
        extra = dict(arg.split("=", 1) for arg in sys.argv[2:] if not arg.startswith("note:"))
        if occlusions:
            sql += "INSERT INTO notetypes VALUES (104, 'Image Occlusion', 0, 0, X'0801');\n"
            sql += field_names(104, "Occlusion", "Image", "Header", "Back Extra", "Comments")
            sql += templates(104, ("{{#Header}}<div>{{Header}}</div>{{/Header}}"
                                   "{{cloze:Occlusion}}<div>{{Image}}</div>",
                                   "{{#Header}}<div>{{Header}}</div>{{/Header}}"
                                   "{{cloze:Occlusion}}<div>{{Image}}</div>"
                                   "{{#Back Extra}}<div>{{Back Extra}}</div>{{/Back Extra}}"))
            sql += "INSERT INTO decks VALUES (14, 'Anatomy', 0, 0, X'', X'');\n"
        if extra:
            sql += "INSERT INTO decks VALUES (13, 'Media', 0, 0, X'', X'');\n"
            notes += [
                (9, 100, 13, fields("uno", "[sound:uno.mp3]")),
                (10, 100, 13, fields("[sound:dos.ogg]", "two")),
                (11, 100, 13, fields('sun<br><img src="sun.png">', "the sun")),
                (12, 100, 13, fields("tres [sound:tres.mp3]", "three")),
                (13, 100, 13, fields('<img src="star.svg">', "a star")),
            ]
        for i, values in enumerate(occlusions):
            notes.append((100 + i, 104, 14, fields(*(values + [""] * 5)[:5])))
        card = 1000
        for nid, mid, did, flds in notes:
            did, odid = did if isinstance(did, tuple) else (did, 0)
            sql += "INSERT INTO notes VALUES (%d, 'g%d', %d, 0, 0, '', %s, 0, 0, 0, '');\n" % (
                nid, nid, mid, flds)
            ords = [0, 1] if mid in (101, 102, 103, 104) else [0]
            for ord_ in ords:
                card += 1
                # The reversed note's second card was reviewed: scheduling data to drop.
                kind = 2 if (nid == 2 and ord_ == 1) else 0
                sql += ("INSERT INTO cards VALUES (%d, %d, %d, %d, 0, 0, %d, %d, 0, 0, 0, 0, 0, "
                        "0, 0, %d, 0, '');\n" % (card, nid, did, ord_, kind, kind, odid))
        collection = sqlite(os.path.join(work, "collection.anki21b.db"), sql)

        legacy = sqlite(os.path.join(work, "collection.anki2"), SCHEMA.replace(
            "INSERT INTO col VALUES (1, 0, 0, 0, 18,", "INSERT INTO col VALUES (1, 0, 0, 0, 11,") +
            "INSERT INTO notes VALUES (1, 'g', 1, 0, 0, '', 'Please update to the latest Anki "
            "version, then import the .colpkg/.apkg file again.', 0, 0, 0, '');\n")

        picture = png_2x2()
        files = [(b"pic.png", picture)]
        for name, path in extra.items():
            files.append((name.encode(), read(path)))
        media_list = b""
        for name, data in files:
            entry = (length_delimited(1, name) + varint(2 << 3) + varint(len(data)) +
                     length_delimited(3, hashlib.sha1(data).digest()))
            media_list += length_delimited(1, entry)

        with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
            z.writestr("collection.anki2", legacy)
            z.writestr("collection.anki21b", zstd(collection, work, "c"))
            z.writestr("media", zstd(media_list, work, "m"))
            for i, (_, data) in enumerate(files):
                z.writestr(str(i), zstd(data, work, "p%d" % i))
            z.writestr("meta", b"\x08\x03")


if __name__ == "__main__":
    main()
