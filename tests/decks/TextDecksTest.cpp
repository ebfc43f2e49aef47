// CSV/TSV, KVTML and the HTML reduction, on files other programs wrote: Python's csv module
// (tests/decks/data, see make-fixtures.sh) and the vocabulary files Debian's kdeedu-kvtml-data
// ships.

#include <gtest/gtest.h>

#include <filesystem>

#include "decks/CsvDeck.h"
#include "decks/DeckText.h"
#include "decks/KvtmlDeck.h"
#include "tests/decks/DeckFacts.h"

namespace ovelle {
namespace {

using test::Data;
using test::ExpectFacts;
using test::F;
using test::Slurp;

// Every case runs on both the comma file and the tab file, which hold the same rows, so the
// expected facts are shared.
TEST(CsvDeck, ReadsWhatPythonsCsvModuleWrote) {
    // The third column names no media file: not imported unless it is appended to the answer
    // (or, as ovelle-tool's --columns Q,A,E says, chosen as the example).
    struct Case {
        const char* what;
        CsvOptions options;
        std::vector<F> facts;
        std::vector<CsvUse> uses;
        std::string lastLeftOut;
    };
    // Column indexes are zero-based: `{2}` and `2` both mean the third column, the one headed
    // "Notes".
    CsvOptions append;
    append.append = {2};
    CsvOptions example;
    example.example = 2;
    // Only the last left-out message differs. In the default case it names the unused column
    // one-based ("3") with its header.
    const std::vector<Case> cases = {
        {"default",
         {},
         {{"la casa", "the house", ""},
          {"el perro, el gato", "the dog,\nthe cat", ""},
          {"caf\xC3\xA9", "coffee", ""},
          {"  spaced  ", "x;y", ""}},
         {CsvUse::Question, CsvUse::Answer, CsvUse::NotImported},
         "1 column not imported, as chosen: 3 \"Notes\""},
        {"appended",
         append,
         {{"la casa", "the house\nsaid \"casa\"", ""},
          {"el perro, el gato", "the dog,\nthe cat\ntwo lines", ""},
          {"caf\xC3\xA9", "coffee", ""},
          {"  spaced  ", "x;y\ntab\there", ""}},
         {CsvUse::Question, CsvUse::Answer, CsvUse::AppendToAnswer},
         "1 line has neither a question nor an answer and was passed over."},
        {"example",
         example,
         {{"la casa", "the house", "said \"casa\""},
          {"el perro, el gato", "the dog,\nthe cat", "two lines"},
          {"caf\xC3\xA9", "coffee", ""},
          {"  spaced  ", "x;y", "tab\there"}},
         {CsvUse::Question, CsvUse::Answer, CsvUse::Example},
         "1 line has neither a question nor an answer and was passed over."},
    };
    for (const char* name : {"python.csv", "python.tsv"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.what);
            const CsvDeck read = ReadCsvDeck(Data(name), c.options, "Spanish");
            // The delimiter is detected from the content, because the options give none.
            EXPECT_EQ(read.delimiter, std::string(name).ends_with("tsv") ? '\t' : ',');
            EXPECT_TRUE(read.header);
            EXPECT_EQ(read.columns, 3u);
            ASSERT_EQ(read.deck.chapters.size(), 1u);
            EXPECT_EQ(read.deck.chapters[0].name, "Spanish");
            ExpectFacts(read.deck.chapters[0], c.facts);
            ASSERT_EQ(read.columnUses.size(), 3u);
            std::vector<CsvUse> uses;
            for (const CsvColumn& column : read.columnUses) {
                uses.push_back(column.use);
                EXPECT_FALSE(column.namesMedia);
            }
            EXPECT_EQ(uses, c.uses);
            // The sample is the first data row's value in that column, whatever use the column was
            // given.
            EXPECT_EQ(read.columnUses[2].name, "Notes");
            EXPECT_EQ(read.columnUses[2].sample, "said \"casa\"");
            ASSERT_FALSE(read.deck.leftOut.empty());
            EXPECT_EQ(read.deck.leftOut[0],
                      "1 line has neither a question nor an answer and was passed over.");
            EXPECT_EQ(read.deck.leftOut.back(), c.lastLeftOut);
        }
    }
}

// The third column is prose and is left out. The fourth holds names ending in .wav, so it is
// flagged as naming media and becomes the example, and the "tres" row, empty there, gets "".
TEST(CsvDeck, ExampleOnlyForAColumnThatNamesMediaFiles) {
    const std::string text =
        "uno,one,Voy a la biblioteca.,uno.wav\ndos,two,,dos.wav\ntres,three,Tres.,\n";
    const CsvDeck read = ReadCsvDeck(text, {}, "x");
    ExpectFacts(read.deck.chapters[0],
                {{"uno", "one", "uno.wav"}, {"dos", "two", "dos.wav"}, {"tres", "three", ""}});
    ASSERT_EQ(read.columnUses.size(), 4u);
    EXPECT_FALSE(read.columnUses[2].namesMedia);
    EXPECT_TRUE(read.columnUses[3].namesMedia);
    EXPECT_EQ(read.columnUses[2].use, CsvUse::NotImported);
    EXPECT_EQ(read.columnUses[3].use, CsvUse::Example);
    // A column that is used twice is refused.
    CsvOptions twice;
    // Column 1 is already the detected answer, so appending it as well uses it twice.
    twice.append = {1};
    EXPECT_THROW(ReadCsvDeck(text, twice, "x"), DeckError);
    // A row whose question is empty is left out and named, never a fact.
    const CsvDeck holes = ReadCsvDeck("q,a\n,only an answer\n", {}, "x");
    ExpectFacts(holes.deck.chapters[0], {{"q", "a", ""}});
    EXPECT_EQ(holes.deck.leftOut,
              std::vector<std::string>{"1 row left out because the question is empty: row 2 "
                                       "(answer \"only an answer\")"});
}

// Positions in the list are the column indexes: Question at 2, Answer at 0, AppendToAnswer at 3
// and Example at 4 give question=2, answer=0, append={3} and example=4.
TEST(CsvDeck, UsesAreRememberedAsText) {
    const std::vector<CsvUse> uses = {CsvUse::Answer, CsvUse::NotImported, CsvUse::Question,
                                      CsvUse::AppendToAnswer, CsvUse::Example};
    const std::string text = CsvUsesText(uses);
    EXPECT_EQ(text, "Answer,Not imported,Question,Append to the answer,Example");
    EXPECT_EQ(ParseCsvUses(text), uses);
    CsvOptions o;
    ASSERT_TRUE(CsvOptionsOfUses(uses, o));
    EXPECT_EQ(o.question, 2);
    EXPECT_EQ(o.answer, 0);
    EXPECT_EQ(o.example, 4);
    EXPECT_EQ(o.append, std::vector<int>{3});
    struct Case {
        std::string text;
        bool valid;
    };
    // The lists are refused when they have no answer, a repeated question or two examples. An
    // unrecognised name does not make a list invalid as long as Question and Answer each appear
    // once.
    for (const Case& c : std::vector<Case>{{"", false},
                                           {"Question", false},
                                           {"Question,Question,Answer", false},
                                           {"Answer,Question,Example,Example", false},
                                           {"nonsense,Question,Answer", true}}) {
        CsvOptions any;
        EXPECT_EQ(CsvOptionsOfUses(ParseCsvUses(c.text), any), c.valid) << c.text;
    }
}

// This file uses semicolons and has no header row. The expected strings are the same words in
// UTF-8.
TEST(CsvDeck, EncodingsBecomeUtf8) {
    const CsvDeck w = ReadCsvDeck(Data("python-cp1252.csv"), {}, "x");
    EXPECT_EQ(w.delimiter, ';');
    EXPECT_FALSE(w.header);
    ExpectFacts(w.deck.chapters[0], {{"fa\xC3\xA7"
                                      "ade",
                                      "Fassade", ""},
                                     {"\xE2\x82\xAC"
                                      "uro",
                                      "Euro", ""}});
    // The UTF-16 file is also converted, so its facts compare equal to UTF-8 literals.
    const CsvDeck u = ReadCsvDeck(Data("python-utf16.csv"), {}, "x");
    ExpectFacts(u.deck.chapters[0], {{"\xE6\x97\xA5\xE6\x9C\xAC", "Japan", ""},
                                     {"Stra\xC3\x9F"
                                      "e",
                                      "street", ""}});
    // The UTF-8 byte order mark is dropped, so the first question is plain "q".
    const CsvDeck bom = ReadCsvDeck("\xEF\xBB\xBFq,a\nr,b\n", {}, "x");
    ExpectFacts(bom.deck.chapters[0], {{"q", "a", ""}, {"r", "b", ""}});
}

// Explicit options replace detection. With header off, the header line itself becomes facts[0],
// with its third column as the question and its first as the answer.
TEST(CsvDeck, OptionsTakeOverFromDetection) {
    const std::string text = Data("python.csv");
    CsvOptions o;
    o.header = false;
    o.question = 2;
    o.answer = 0;
    o.example = -1;
    const CsvDeck read = ReadCsvDeck(text, o, "x");
    // "café" has no note: its row has no question and is named, not made into a fact.
    ASSERT_EQ(read.deck.chapters[0].facts.size(), 4u);
    EXPECT_EQ(read.deck.leftOut,
              (std::vector<std::string>{
                  "1 line has neither a question nor an answer and was passed over.",
                  "1 row left out because the question is empty: row 4 (answer \"caf\xC3\xA9\")",
                  "1 column not imported, as chosen: 2"}));
    EXPECT_EQ(read.deck.chapters[0].facts[0].question, "Notes");
    EXPECT_EQ(read.deck.chapters[0].facts[0].answer, "Front");
    EXPECT_EQ(read.deck.chapters[0].facts[0].example, "");
    // The comma file split on semicolons has two columns at most: no third to choose.
    o.delimiter = ';';
    o.question = 0;
    o.answer = 2;
    EXPECT_THROW(ReadCsvDeck(text, o, "x"), DeckError);
}

TEST(CsvDeck, ParsesTheHardCases) {
    struct Case {
        std::string text;
        std::vector<CsvRow> rows;
    };
    // Cases: CRLF and bare CR both end rows; a quoted CRLF becomes "\n"; a doubled quote is one
    // quote; blank lines give no row; a quote mid-field is literal; an unclosed quote runs to the
    // end of the text; NUL is kept by ParseCsv.
    const std::vector<Case> cases = {
        {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"\"x\r\ny\",\"\"\"\"\n", {{"x\ny", "\""}}},
        {"a,,\n\n\n,b", {{"a", "", ""}, {"", "b"}}},
        {"a\"b,c", {{"a\"b", "c"}}},
        {"\"unclosed,x\ny", {{"unclosed,x\ny"}}},
        {std::string("n\0l,z", 5), {{std::string("n\0l", 3), "z"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCsv(c.text, ','), c.rows) << c.text;
    }
    // NUL bytes never reach a fact.
    const CsvDeck read = ReadCsvDeck(std::string("n\0l,z\n", 6), {}, "x");
    EXPECT_EQ(read.deck.chapters[0].facts[0].question, "nl");
    // A line of any length is one field.
    const std::string longLine(3'000'000, 'q');
    const CsvDeck big = ReadCsvDeck(longLine + ",a\n", {}, "x");
    EXPECT_EQ(big.deck.chapters[0].facts[0].question.size(), longLine.size());
}

TEST(CsvDeck, WrittenRowsReadBack) {
    const std::vector<std::vector<std::string>> rows = {{"plain", "with,comma", "with \"quote\""},
                                                        {"line\nbreak", " lead", "tab\tin"}};
    // Each delimiter must round-trip the same rows, including commas, quotes, line breaks, a
    // leading space and a tab inside fields.
    for (char d : {',', '\t', ';'}) {
        std::string out;
        for (const auto& r : rows) {
            AppendCsvRow(out, r, d);
        }
        EXPECT_EQ(ParseCsv(out, d), rows) << d;
    }
    std::string out;
    AppendCsvRow(out, {"a", "b,c"}, ',');
    // Only the field holding the delimiter is quoted, and every written row ends in CRLF.
    EXPECT_EQ(out, "a,\"b,c\"\r\n");
}

// Text with no content, or bytes that cannot be decoded, is refused with DeckError rather than
// read as an empty deck.
TEST(CsvDeck, EmptyFileIsRefused) {
    EXPECT_THROW(ReadCsvDeck("", {}, "x"), DeckError);
    EXPECT_THROW(ReadCsvDeck("\n\r\n", {}, "x"), DeckError);
    EXPECT_THROW(ReadCsvDeck("\xFF\xFE\x00\xD8", {}, "x"), DeckError);  // a lone surrogate
}

TEST(CsvDeck, CancelStopsReading) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "q" + std::to_string(i) + ",a\n";
    }
    int calls = 0;
    // The callback returns true on call 1 and false on call 2. The read must throw at once and
    // never call it a third time.
    EXPECT_THROW(ReadCsvDeck(text, {}, "x", [&](double) { return ++calls < 2; }), DeckCancelled);
    EXPECT_EQ(calls, 2);
}

TEST(ReduceHtml, MakesPlainText) {
    struct Case {
        std::string html, text;
        std::vector<std::string> pictures, sounds;
    };
    // Cases: entities are decoded; br and div become line breaks; script and style contents
    // vanish; runs of white space collapse; img sources and [sound:] names are collected apart
    // from the text; a lone < or > stays; cloze braces are kept.
    const std::vector<Case> cases = {
        {"plain words", "plain words", {}, {}},
        {"a&nbsp;&amp;&lt;b&gt; &eacute;&#233;", "a &<b> \xC3\xA9\xC3\xA9", {}, {}},
        {"one<br>two<br/>three", "one\ntwo\nthree", {}, {}},
        {"<div>first</div><div>second</div>", "first\nsecond", {}, {}},
        {"x<script>alert(1)</script><style>b{}</style>y", "xy", {}, {}},
        {"<b>bold</b>   and\n  <i>it</i>", "bold and it", {}, {}},
        {"cat <img src=\"cat.png\">", "cat", {"cat.png"}, {}},
        {"<img src='a b.jpg'>", "", {"a b.jpg"}, {}},
        {"hund [sound:hund.mp3]", "hund", {}, {"hund.mp3"}},
        {"a < b and c > d", "a < b and c > d", {}, {}},
        {"{{c1::Paris}} is in <b>{{c2::France}}</b>", "{{c1::Paris}} is in {{c2::France}}", {}, {}},
    };
    for (const Case& c : cases) {
        const ReducedHtml r = ReduceHtml(c.html);
        EXPECT_EQ(r.text, c.text) << c.html;
        EXPECT_EQ(r.pictures, c.pictures) << c.html;
        EXPECT_EQ(r.sounds, c.sounds) << c.html;
    }
}

// Debian's kdeedu-kvtml-data, as KDE's word games and Parley read it.
const std::string kKvtmlDir = "/usr/share/apps/kvtml/";

// This test needs the installed vocabulary package. The ASSERT stops it with a message when the
// file is absent.
TEST(KvtmlDeck, WordListGivesHintAsQuestion) {
    const std::string bytes = Slurp(kKvtmlDir + "en/animals.kvtml");
    ASSERT_FALSE(bytes.empty()) << "kdeedu-kvtml-data is not installed";
    const Deck deck = ReadKvtmlDeck(bytes, "animals");
    ASSERT_EQ(deck.chapters.size(), 1u);
    EXPECT_EQ(deck.chapters[0].name, "Animals");
    ASSERT_GE(deck.chapters[0].facts.size(), 4u);
    EXPECT_EQ(deck.chapters[0].facts[0].question, "Large heavy animal with thick fur");
    EXPECT_EQ(deck.chapters[0].facts[0].answer, "bear");
    EXPECT_EQ(deck.chapters[0].facts[3].answer, "kangaroo");
}

// Files without version 2.0 must be refused. The version 2.0 files must give non-empty chapters
// whose facts all have a question, and the totals must exceed 300 files and 10000 facts.
TEST(KvtmlDeck, EveryShippedVersion2FileReads) {
    std::size_t files = 0, facts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kKvtmlDir)) {
        if (entry.path().extension() != ".kvtml") {
            continue;
        }
        const std::string bytes = Slurp(entry.path());
        if (bytes.find("version=\"2.0\"") == std::string::npos) {
            EXPECT_THROW(ReadKvtmlDeck(bytes, "x"), DeckError) << entry.path();
            continue;
        }
        const Deck deck = ReadKvtmlDeck(bytes, "x");
        ++files;
        facts += deck.FactCount();
        for (const DeckChapter& c : deck.chapters) {
            EXPECT_FALSE(c.facts.empty()) << entry.path();
            for (const DeckFact& f : c.facts) {
                EXPECT_FALSE(f.question.empty()) << entry.path() << ": " << f.answer;
            }
        }
    }
    EXPECT_GT(files, 300u);
    EXPECT_GT(facts, 10000u);
}

// Entry 2 belongs to no lesson, so it goes to a first chapter named after the title. Nested
// containers are named "outer - inner". The example comes from the first translation's example or
// the second's comment.
TEST(KvtmlDeck, TwoLanguagesWithLessons) {
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<kvtml version="2.0"><information><title>Verbs</title></information>
<identifiers><identifier id="0"><locale>de</locale></identifier>
<identifier id="1"><locale>en</locale></identifier></identifiers>
<entries>
<entry id="0"><translation id="0"><text>gehen</text><example>Ich gehe.</example></translation>
<translation id="1"><text>to go</text></translation></entry>
<entry id="1"><translation id="0"><text>sehen</text></translation>
<translation id="1"><text>to see</text><comment>irregular</comment></translation></entry>
<entry id="2"><translation id="0"><text>laufen</text><image>run.png</image></translation>
<translation id="1"><text>to run</text></translation></entry>
</entries>
<lessons><container><name>Lesson 1</name><entry id="1"/>
<container><name>Inner</name><entry id="0"/></container></container></lessons>
</kvtml>)";
    const Deck deck = ReadKvtmlDeck(file, "x");
    ASSERT_EQ(deck.chapters.size(), 3u);
    EXPECT_EQ(deck.chapters[0].name, "Verbs");
    ExpectFacts(deck.chapters[0], {{"laufen", "to run", ""}});
    EXPECT_EQ(deck.chapters[1].name, "Lesson 1");
    ExpectFacts(deck.chapters[1], {{"sehen", "to see", "irregular"}});
    EXPECT_EQ(deck.chapters[2].name, "Lesson 1 - Inner");
    ExpectFacts(deck.chapters[2], {{"gehen", "to go", "Ich gehe."}});
    // Entry 2 names an image outside the file, so the entry is still a fact but one left-out
    // message reports it.
    ASSERT_EQ(deck.leftOut.size(), 1u);
    EXPECT_EQ(deck.leftOut[0],
              "1 entry names pictures or sounds outside the file; they were not imported.");
}

// The last input declares an external entity, and the reader must refuse it with DeckError.
TEST(KvtmlDeck, RefusesWhatIsNotKvtml2) {
    for (const char* bad : {"", "<x/>", "<kvtml version=\"1\"></kvtml>", "<kvtml version=\"2.0\">",
                            "<!DOCTYPE k [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                            "<kvtml version=\"2.0\"><entries><entry id=\"0\"><translation id=\"0\">"
                            "<text>&e;</text></translation></entry></entries></kvtml>"}) {
        EXPECT_THROW(ReadKvtmlDeck(bad, "x"), DeckError) << bad;
    }
}

}  // namespace
}  // namespace ovelle
