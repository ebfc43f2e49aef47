// Anki packages: one written by an independent writer from the npm registry (anki-apkg-export,
// the older collection.anki2 layout; tests/decks/make-fixtures.sh), and one in the current
// collection.anki21b layout made here with the sqlite3 and zstd tools (make_anki21b.py). Then
// the zip, zstd and media-list readers on hostile input.

#include <gtest/gtest.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "decks/AnkiDeck.h"
#include "decks/DeckPicture.h"
#include "decks/DeckPrepare.h"
#include "decks/DeckZip.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::Data;
using test::ExpectFacts;
using test::F;
using test::Slurp;

Picture DecodedMedia(const Deck& deck, const std::string& name) {
    for (const DeckMedia& m : deck.media) {
        if (m.name == name) {
            std::string why;
            const std::string bytes = Slurp(m.path);
            EXPECT_EQ(bytes.size(), m.size);
            const std::optional<Picture> p = DecodeDeckPicture(bytes, why);
            EXPECT_TRUE(p) << why;
            // 24 bits, no colour table: what every reader of learning files shows.
            EXPECT_EQ(bytes.substr(0, 2), "BM");
            EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);
            return p.value_or(Picture{});
        }
    }
    ADD_FAILURE() << "no media " << name;
    return {};
}

TEST(AnkiDeck, ReadsWhatAnIndependentWriterMade) {
    const std::string bytes = Data("npm-basic.apkg");
    Deck deck = ReadAnkiPackage(bytes, {});
    ASSERT_EQ(deck.chapters.size(), 1u);
    EXPECT_EQ(deck.chapters[0].name, "Languages - Spanish");
    ExpectFacts(deck.chapters[0],
                {
                    {"la casa", "the house", ""},
                    {"caf\xC3\xA9 & t\xC3\xA9\ntwo words", "coffee <and> tea", ""},
                    {"flag.png", "which flag?", ""},
                    {"hola", "hola.wav", ""},
                    {"perro", "dog", ""},
                    {"gato", "cat", ""},
                    {"x", "y\nz", ""},
                });
    EXPECT_FALSE(deck.hadScheduling);
    EXPECT_EQ(deck.picturesConverted, 0u);
    ASSERT_EQ(deck.media.size(), 2u);
    EXPECT_EQ(deck.chapters[0].facts[2].media[0], 0u);
    EXPECT_EQ(deck.chapters[0].facts[3].media[1], 1u);
    // The sound keeps its bytes: a RIFF WAVE file as espeak-ng wrote it.
    EXPECT_EQ(Slurp(deck.media[1].path).substr(0, 4), "RIFF");
    EXPECT_EQ(Slurp(deck.media[1].path).substr(8, 4), "WAVE");
    // The picture too, as ImageMagick wrote it: 2048x1024.
    std::string why;
    const std::optional<Picture> png = DecodeDeckPicture(Slurp(deck.media[0].path), why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(Slurp(deck.media[0].path).substr(0, 4), "\x89PNG");
    EXPECT_EQ(png->width, 2048);
    const std::string wav = Slurp(deck.media[1].path);
    // For the old Windows program: a bitmap within 1024x768, the WAV file byte for byte.
    PrepareDeckMedia(deck, {.font = {}, .oldFormats = true, .converter = {}});
    EXPECT_EQ(deck.chapters[0].facts[2].question, "flag.bmp");
    EXPECT_EQ(deck.chapters[0].facts[3].answer, "hola.wav");
    EXPECT_EQ(Slurp(deck.media[1].path), wav);
    EXPECT_EQ(deck.picturesConverted, 1u);
    EXPECT_EQ(deck.converted, std::vector<std::string>{"flag.png to flag.bmp"});
    // 2048x1024, red on the left half and blue on the right, scaled down to 1024x512.
    const Picture flag = DecodedMedia(deck, "flag.bmp");
    EXPECT_EQ(flag.width, 1024);
    EXPECT_EQ(flag.height, 512);
    if (flag.width == 1024) {
        EXPECT_EQ(flag.At(100, 100), 0xFFFF0000u);
        EXPECT_EQ(flag.At(900, 400), 0xFF3366CCu);
    }
    EXPECT_EQ(deck.leftOut,
              (std::vector<std::string>{
                  "2 media files the deck names but does not hold: missing.wav, gato.mp3"}));
}

TEST(AnkiDeck, ReadsTheCurrentLayoutMadeFromItsSchema) {
    test::TempDir dir;
    const std::string package = dir.File("made.apkg");
    const std::string command = "python3 '" + std::string(OVELLE_SOURCE_DIR) +
                                "/tests/decks/make_anki21b.py' '" + package + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3, sqlite3 and zstd";
    Deck deck = ReadAnkiPackage(Slurp(package), {});
    // The empty "Default" deck makes no chapter; the legacy collection.anki2 is not read.
    ASSERT_EQ(deck.chapters.size(), 2u);
    EXPECT_EQ(deck.chapters[0].name, "Geography - Europe");
    ExpectFacts(deck.chapters[0], {{"[...] is the capital of France.", "Paris", "Back extra"},
                                   {"Paris is the capital of [country].", "France", "Back extra"},
                                   {"[...].", "Paris is in France", ""},
                                   {"Paris is in [...].", "France", ""}});
    EXPECT_EQ(deck.chapters[1].name, "Words");
    ExpectFacts(deck.chapters[1], {{"der Hund", "the dog", "noun\nmasculine"},
                                   {"laufen", "to run", ""},
                                   {"pic.png", "a picture", ""},
                                   {"missing", "", ""},
                                   // The optional reverse card's flag "y" is no content.
                                   {"el gato", "the cat", ""},
                                   // In a filtered deck: back in its home deck.
                                   {"la mesa", "the table", ""}});
    EXPECT_TRUE(deck.hadScheduling);
    EXPECT_EQ(deck.picturesConverted, 0u);
    PrepareDeckMedia(deck, {.font = {}, .oldFormats = true, .converter = {}});
    EXPECT_EQ(deck.chapters[1].facts[2].question, "pic.bmp");
    // Transparency over white: half-transparent blue, opaque green, nothing.
    const Picture pic = DecodedMedia(deck, "pic.bmp");
    ASSERT_EQ(pic.width, 2);
    ASSERT_EQ(pic.height, 2);
    EXPECT_EQ(pic.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pic.At(1, 0), 0xFF7F7FFFu);
    EXPECT_EQ(pic.At(0, 1), 0xFF00FF00u);
    EXPECT_EQ(pic.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(
        deck.leftOut,
        (std::vector<std::string>{"1 media files the deck names but does not hold: gone.png"}));
}

// A language deck's media as Anki keeps them: MP3 and OGG sounds and the pictures kept byte for
// byte under their own names, an SVG picture drawn into a PNG one, a front of text and a
// picture made one picture with the text beneath, a front of text and a sound the text with
// the sound as the example. For the old Windows program the sounds become WAV files of the
// same length, mono, 16-bit, 22,050 Hz.
TEST(AnkiDeck, MediaAsLanguageDecksCarryThem) {
    test::TempDir dir;
    const std::string package = dir.File("media.apkg");
    const std::string svg = dir.File("star.svg");
    std::ofstream(svg) << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "width=\"40\" height=\"30\"><rect x=\"0\" y=\"0\" width=\"20\" "
                          "height=\"30\" fill=\"#ff0000\"/></svg>\n";
    const std::string source = std::string(OVELLE_SOURCE_DIR) + "/tests/";
    const std::string mp3 = source + "media_sound/data/tone.mp3";
    const std::string ogg = source + "media_sound/data/tone.ogg";
    const std::string png = source + "media/data/blue.png";
    const std::string command = "python3 '" + source + "decks/make_anki21b.py' '" + package +
                                "' 'uno.mp3=" + mp3 + "' 'dos.ogg=" + ogg + "' 'tres.mp3=" + mp3 +
                                "' 'sun.png=" + png + "' 'star.svg=" + svg + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3, sqlite3 and zstd";
    Deck deck = ReadAnkiPackage(Slurp(package), {});
    ASSERT_EQ(deck.chapters.size(), 3u);
    ASSERT_EQ(deck.chapters[1].name, "Media");  // the chapters in the order of their names
    ExpectFacts(deck.chapters[1], {{"uno", "uno.mp3", ""},
                                   {"dos.ogg", "two", ""},
                                   {"sun.png", "the sun", ""},
                                   {"tres", "three", "tres.mp3"},
                                   {"star.png", "a star", ""}});
    EXPECT_EQ(deck.chapters[1].facts[2].caption, "sun");
    const auto bytesOf = [&](const std::string& name) {
        for (const DeckMedia& m : deck.media) {
            if (m.name == name) {
                return Slurp(m.path);
            }
        }
        ADD_FAILURE() << "no media " << name;
        return std::string();
    };
    EXPECT_EQ(bytesOf("uno.mp3"), Slurp(mp3));
    EXPECT_EQ(bytesOf("dos.ogg"), Slurp(ogg));
    EXPECT_EQ(bytesOf("sun.png"), Slurp(png));
    // The drawing waits as it came until the converter draws it.
    EXPECT_EQ(bytesOf("star.png"), Slurp(svg));
    EXPECT_TRUE(deck.converted.empty());

    Deck kept = deck;
    PrepareDeckMedia(kept, {});
    std::string why;
    const auto keptBytesOf = [&](const std::string& name) {
        for (const DeckMedia& m : kept.media) {
            if (m.name == name) {
                EXPECT_EQ(Slurp(m.path).size(), m.size);
                return Slurp(m.path);
            }
        }
        ADD_FAILURE() << "no media " << name;
        return std::string();
    };
    const std::optional<Picture> star = DecodeDeckPicture(keptBytesOf("star.png"), why);
    ASSERT_TRUE(star) << why;
    EXPECT_EQ(keptBytesOf("star.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(star->width, 40);
    EXPECT_EQ(star->height, 30);
    EXPECT_EQ(star->At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(star->At(35, 5), 0xFFFFFFFFu);  // on white
    EXPECT_EQ(kept.converted, std::vector<std::string>{"star.svg to star.png"});
    // Kept as they came.
    EXPECT_EQ(keptBytesOf("uno.mp3"), Slurp(mp3));
    EXPECT_EQ(keptBytesOf("dos.ogg"), Slurp(ogg));
    ExpectFacts(kept.chapters[1], {{"uno", "uno.mp3", ""},
                                   {"dos.ogg", "two", ""},
                                   {"sun-question.png", "the sun", ""},
                                   {"tres", "three", "tres.mp3"},
                                   {"star.png", "a star", ""}});
    // The picture above, its text below: blue on top, white with some black ink under it.
    const DeckFact& sun = kept.chapters[1].facts[2];
    const std::optional<Picture> card =
        DecodeDeckPicture(Slurp(kept.media[sun.media[0]].path), why);
    ASSERT_TRUE(card) << why;
    EXPECT_GE(card->width, 320);
    EXPECT_GT(card->height, 2 + 19);
    const std::uint32_t top = card->At(card->width / 2, 8);
    EXPECT_GE(top & 0xFF, 0xF0u);
    EXPECT_LE((top >> 16) & 0xFF, 0x10u);
    int ink = 0;
    for (int y = 12; y < card->height; ++y) {
        for (int x = 0; x < card->width; ++x) {
            ink += (card->At(x, y) & 0xFF) < 0x40;
        }
    }
    EXPECT_GT(ink, 10) << "no text beneath the picture";
    // The picture no fact names any more is not written.
    for (const DeckMedia& m : kept.media) {
        EXPECT_NE(m.name, "sun.png");
    }

    Deck old = deck;
    PrepareDeckMedia(old, {.font = {}, .oldFormats = true, .converter = {}});
    ExpectFacts(old.chapters[1], {{"uno", "uno.wav", ""},
                                  {"dos.wav", "two", ""},
                                  {"sun-question.bmp", "the sun", ""},
                                  {"tres", "three", "tres.wav"},
                                  {"star.bmp", "a star", ""}});
    for (const char* name : {"uno.wav", "dos.wav", "tres.wav"}) {
        SCOPED_TRACE(name);
        for (const DeckMedia& m : old.media) {
            if (m.name != name) {
                continue;
            }
            ASSERT_GE(Slurp(m.path).size(), 44u);
            EXPECT_EQ(Slurp(m.path).substr(0, 4), "RIFF");
            EXPECT_EQ(Slurp(m.path).substr(20, 2), std::string("\x01\x00", 2));  // PCM
            EXPECT_EQ(Slurp(m.path).substr(22, 2), std::string("\x01\x00", 2));  // mono
            EXPECT_EQ(Slurp(m.path).substr(24, 4),
                      std::string("\x22\x56\x00\x00", 4));                       // 22,050 Hz
            EXPECT_EQ(Slurp(m.path).substr(34, 2), std::string("\x10\x00", 2));  // 16 bits
            // The three seconds of the tone, within the encoders' padding.
            EXPECT_NEAR(static_cast<double>(Slurp(m.path).size() - 44) / 2, 3.0 * 22050,
                        0.05 * 22050);
        }
    }
    EXPECT_TRUE(std::find(old.converted.begin(), old.converted.end(), "uno.mp3 to uno.wav") !=
                old.converted.end());
    EXPECT_TRUE(std::find(old.converted.begin(), old.converted.end(), "dos.ogg to dos.wav") !=
                old.converted.end());
    // The drawing drawn straight into a bitmap.
    EXPECT_TRUE(std::find(old.converted.begin(), old.converted.end(), "star.svg to star.bmp") !=
                old.converted.end());
    EXPECT_EQ(DecodedMedia(old, "star.bmp").At(5, 5), 0xFFFF0000u);
}

TEST(AnkiDeck, ClozeNumbersGiveOneFactEach) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> facts;
    };
    const std::vector<Case> cases = {
        {"no cloze", {}},
        {"{{c2::b}} then {{c1::a}} and {{c2::c::hint}}",
         {{"b then [...] and c", "a"}, {"[...] then a and [hint]", "b, c"}}},
        {"{{c1::x}", {}},
        {"{{c::x}} {{c0::y}}", {}},
        // Nested: the outer number's card hides the whole, the inner number's only its part.
        {"{{c1::Paris is in {{c2::France}}}}.",
         {{"[...].", "Paris is in France"}, {"Paris is in [...].", "France"}}},
        {"{{c1::a {{c2::b::hb}} c::h1}} {{c3::d}}",
         {{"[h1] d", "a b c"}, {"a [hb] c d", "b"}, {"a b c [...]", "d"}}},
        {"{{c1::a {{c2::b}}", {{"{{c1::a [...]", "b"}}},
        {"x }} {{c1::y}}}}", {{"x }} [...]}}", "y"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const ClozeFact& f : ClozeFacts(c.text)) {
            got.emplace_back(f.question, f.answer);
        }
        EXPECT_EQ(got, c.facts) << c.text;
    }
}

TEST(AnkiDeck, FieldsOnlyInSectionsAreNoContent) {
    struct Case {
        std::vector<std::string> names;
        std::string templates;
        std::vector<bool> shown;
    };
    const std::vector<Case> cases = {
        {{"Front", "Back", "Add Reverse"},
         "{{Front}}\n{{FrontSide}}<hr id=answer>{{Back}}\n{{#Add Reverse}}{{Back}}{{/Add "
         "Reverse}}\n{{Front}}",
         {true, true, false}},
        {{"Text", "Extra"}, "{{cloze:Text}} {{ type:Extra }}", {true, true}},
        {{"A", "B"}, "{{^B}}x{{/B}} {{!A}}", {true, true}},  // names none: all shown
        {{"A", "B"}, "{{A}} {{B", {true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnkiFieldsShown(c.names, c.templates), c.shown) << c.templates;
    }
}

// A zip made with libzip in the test's folder, entry by entry.
std::string MakeZip(const test::TempDir& dir,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string path = dir.File("t.zip");
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    EXPECT_EQ(zip_close(z), 0);
    return Slurp(path);
}

TEST(DeckZip, NamesThatClimbOutAreNeverRead) {
    test::TempDir dir;
    const std::string bytes = MakeZip(
        dir, {{"../evil", "1"}, {"a/../../b", "2"}, {"/abs", "3"}, {"ok/x", "4"}, {"c:x", "5"}});
    DeckZip zip(bytes, {});
    EXPECT_EQ(zip.Names(), std::vector<std::string>{"ok/x"});
    EXPECT_FALSE(zip.Read("../evil"));
    EXPECT_FALSE(zip.Read("a/../../b"));
    EXPECT_EQ(zip.Read("ok/x"), "4");
    EXPECT_FALSE(zip.Read("nothere"));
    for (const char* name : {"..", "a\\..\\b", "/x", "\\x", "a/..", "x/../y"}) {
        EXPECT_TRUE(ClimbsOut(name)) << name;
    }
    for (const char* name : {"a..b", "..a", "a/b", "0", "x.png"}) {
        EXPECT_FALSE(ClimbsOut(name)) << name;
    }
}

TEST(DeckZip, BombsAreRefusedWithAMessage) {
    test::TempDir dir;
    // Beyond 16 MiB and more than 100 times its stored size.
    const std::string zeros(17u << 20, '\0');
    const std::string bytes =
        MakeZip(dir, {{"bomb", zeros}, {"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}});
    ASSERT_LT(bytes.size(), 1u << 20);
    DeckZip zip(bytes, {});
    try {
        zip.Read("bomb");
        ADD_FAILURE() << "unpacked a bomb";
    } catch (const DeckError& e) {
        EXPECT_NE(std::string(e.what()).find("zip bomb"), std::string::npos) << e.what();
    }
    DeckLimits small;
    small.maxUnpackedBytes = 1000;
    DeckZip capped(bytes, small);
    EXPECT_EQ(capped.Read("a")->size(), 600u);
    EXPECT_THROW(capped.Read("b"), DeckError);
    EXPECT_THROW(DeckZip("PK\x03\x04 not really", {}), DeckError);
}

TEST(DeckZip, ZstdIsUnpackedOnlyUpToTheLimit) {
    const std::string plain(4u << 20, 'z');
    std::string packed(ZSTD_compressBound(plain.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), plain.data(), plain.size(), 3));
    EXPECT_EQ(ZstdUnpack(packed, 8u << 20), plain);
    EXPECT_THROW(ZstdUnpack(packed, 1u << 20), DeckError);
    EXPECT_THROW(ZstdUnpack(packed.substr(0, packed.size() - 3), 8u << 20), DeckError);
    EXPECT_THROW(ZstdUnpack("\x28\xB5\x2F\xFDxx", 8u << 20), DeckError);
}

TEST(AnkiDeck, MediaListsOfBothLayouts) {
    const auto list = ReadAnkiMediaList(R"({"0": "a.png", "1": "b c.mp3", "2": 7})", 1 << 20);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].entry, "1");
    EXPECT_EQ(list[1].name, "b c.mp3");
    EXPECT_THROW(ReadAnkiMediaList("[1,2]", 1 << 20), DeckError);
    EXPECT_THROW(ReadAnkiMediaList("{", 1 << 20), DeckError);
    // Protobuf: two entries, the second with a legacy zip name of 7.
    const std::string entries =
        std::string("\x0a\x05\x0a\x03x.a", 7) + std::string("\x0a\x08\x0a\x03y.b\xf8\x0f\x07", 10);
    std::string packed(ZSTD_compressBound(entries.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), entries.data(), entries.size(), 3));
    const auto current = ReadAnkiMediaList(packed, 1 << 20);
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[0].entry, "0");
    EXPECT_EQ(current[0].name, "x.a");
    EXPECT_EQ(current[1].entry, "7");
    EXPECT_EQ(current[1].name, "y.b");
    // A length running past the end.
    const std::string bad("\x0a\x7f\x0a", 3);
    std::string badPacked(ZSTD_compressBound(bad.size()), '\0');
    badPacked.resize(ZSTD_compress(badPacked.data(), badPacked.size(), bad.data(), bad.size(), 3));
    EXPECT_THROW(ReadAnkiMediaList(badPacked, 1 << 20), DeckError);
}

TEST(AnkiDeck, DamagedPackagesGiveMessages) {
    test::TempDir dir;
    const std::string good = Data("npm-basic.apkg");
    std::string collection;
    {
        DeckZip zip(good, {});
        collection = *zip.Read("collection.anki2");
    }
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
        cases = {
            {"no collection", {{"media", "{}"}}},
            {"not sqlite", {{"collection.anki2", "hello"}}},
            {"cut sqlite", {{"collection.anki2", collection.substr(0, 5000)}}},
            {"bad zstd", {{"collection.anki21b", "\x28\xB5\x2F\xFD\x00"}}},
            {"bad media", {{"collection.anki2", collection}, {"media", "not json"}}},
        };
    for (const auto& [what, entries] : cases) {
        EXPECT_THROW(ReadAnkiPackage(MakeZip(dir, entries), {}), DeckError) << what;
    }
    EXPECT_THROW(ReadAnkiPackage("", {}), DeckError);
}

}  // namespace
}  // namespace ovelle
