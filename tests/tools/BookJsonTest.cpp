// dump and build: the JSON form of a book, its key order, and the byte-exact way back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "model/BookFile.h"
#include "tests/support/core/TempDir.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using Json = nlohmann::ordered_json;
using test::ReadAllBytes;
using test::RunInProcess;
using test::TempDir;

// The top-level keys in the order dump must print them. The tests compare whole lists, so a key
// that is added, dropped or moved in the dump fails here until this list matches.
const std::vector<std::string> kBookKeys = {"m_course",
                                            "m_bookName",
                                            "m_authors",
                                            "m_publisher",
                                            "m_pubDate",
                                            "m_isbn",
                                            "m_overview",
                                            "m_createdBy",
                                            "m_owner",
                                            "m_journal",
                                            "m_qMsPerChar",
                                            "m_qMinMs",
                                            "m_aMsPerChar",
                                            "m_aMinMs",
                                            "m_colorCue",
                                            "m_fontHeight",
                                            "m_fontWidth",
                                            "m_fontEscapement",
                                            "m_fontOrientation",
                                            "m_fontWeight",
                                            "m_fontItalic",
                                            "m_fontUnderline",
                                            "m_fontStrikeOut",
                                            "m_fontCharSet",
                                            "m_fontOutPrecision",
                                            "m_fontClipPrecision",
                                            "m_fontQuality",
                                            "m_fontPitchAndFamily",
                                            "m_fontFace",
                                            "m_editTime",
                                            "m_learnTime",
                                            "m_mediaDir",
                                            "m_logging",
                                            "m_indentSpaces",
                                            "m_reservedText1",
                                            "m_reservedText2",
                                            "m_reservedText3",
                                            "m_reservedFlag",
                                            "m_reservedValue",
                                            "m_chapters"};
// The keys of each chapter object in dump order, with the fact array last.
const std::vector<std::string> kChapterKeys = {"m_description",  "m_prompt",       "m_uStatus",
                                               "m_indent",       "m_summary",      "m_mastered",
                                               "m_reservedFlag", "m_reservedText", "m_facts"};
// The keys of each fact object in dump order.
const std::vector<std::string> kFactKeys = {"m_question", "m_answer",    "m_example",
                                            "m_cplCount", "m_cplLogged", "m_reservedTime"};

// Lists an object's keys in stored order. Json is ordered_json, so that is the order they appeared
// in the dump's text, which is what lets the tests check key order at all.
std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// Writes the text byte for byte: binary mode stops newline translation, and trunc drops the tail
// of an older, longer file. The ASSERT ends only this helper, not the calling test, because a
// gtest fatal assertion returns from the current function.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// Appends a fact and fills the three fields the tests vary most, leaving every other fact field at
// its default. It returns the new fact so a caller can set more fields on it.
MPT_Fact& AddFact(MPT_Chapter& chapter, std::string question, std::string answer,
                  std::int32_t cplCount = 0) {
    chapter.m_facts.emplace_back();
    MPT_Fact& fact = chapter.m_facts.back();
    fact.m_question = std::move(question);
    fact.m_answer = std::move(answer);
    fact.m_cplCount = cplCount;
    return fact;
}

// Appends a chapter with the given description. Chapters are held through unique_ptr, so the
// returned reference still points at the same chapter after more chapters are added.
MPT_Chapter& AddChapter(MPT_Book& book, std::string description) {
    book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    book.m_chapters.back()->m_description = std::move(description);
    return *book.m_chapters.back();
}

// Saves through the library writer and fails with the writer's own reason. The tests use the
// result as the reference bytes that dump and build must reproduce.
void Save(const std::string& path, const MPT_Book& book) {
    std::string why;
    ASSERT_TRUE(SaveBookFile(path, book, why)) << why;
}

// Runs dump in-process and parses its standard output. EXPECT is used instead of ASSERT because a
// gtest fatal assertion cannot be used in a function that returns a value. If the output is not
// JSON, parse throws and the test fails there.
Json DumpToJson(const std::string& path) {
    const auto run = RunInProcess({"dump", path});
    EXPECT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.err, "");
    return Json::parse(run.out);
}

// Builds a book of one chapter "Ch" with the facts Q1/A1 and Q2/A2, the second with completion
// count 1. The dump is then checked for key order at all three levels and for the defaults of a
// new book.
TEST(ToolDump, WorkedExampleInStoredOrder) {
    TempDir dir;
    MPT_Book book;
    MPT_Chapter& chapter = AddChapter(book, "Ch");
    AddFact(chapter, "Q1", "A1");
    AddFact(chapter, "Q2", "A2", 1);
    Save(dir.File("ex.sdz"), book);
    // Pinning the saved bytes first ties the dump below to a known file. A change in the writer
    // then fails here, not as a puzzling mismatch in the dump.
    ASSERT_EQ(ReadAllBytes(dir.File("ex.sdz")), test::WorkedExampleBytes());

    const Json dump = DumpToJson(dir.File("ex.sdz"));
    EXPECT_EQ(KeysOf(dump), kBookKeys);
    ASSERT_EQ(dump["m_chapters"].size(), 1u);
    const Json& ch = dump["m_chapters"][0];
    EXPECT_EQ(KeysOf(ch), kChapterKeys);
    ASSERT_EQ(ch["m_facts"].size(), 2u);
    EXPECT_EQ(KeysOf(ch["m_facts"][0]), kFactKeys);
    EXPECT_EQ(KeysOf(ch["m_facts"][1]), kFactKeys);

    // These are the values a fresh book holds. The colour 0xC0C0C0 is 12632256 as a JSON number.
    EXPECT_EQ(dump["m_course"], "");
    EXPECT_EQ(dump["m_qMinMs"], 2000);
    EXPECT_EQ(dump["m_colorCue"], 0xC0C0C0);
    EXPECT_EQ(dump["m_fontHeight"], -19);
    EXPECT_EQ(dump["m_fontWeight"], 400);
    EXPECT_EQ(dump["m_fontPitchAndFamily"], 0x20);
    EXPECT_EQ(dump["m_fontFace"], "Arial");
    EXPECT_EQ(dump["m_indentSpaces"], 4);
    EXPECT_EQ(ch["m_description"], "Ch");
    EXPECT_EQ(ch["m_indent"], 0);
    EXPECT_EQ(ch["m_facts"][0]["m_question"], "Q1");
    EXPECT_EQ(ch["m_facts"][0]["m_answer"], "A1");
    EXPECT_EQ(ch["m_facts"][0]["m_cplCount"], 0);
    EXPECT_EQ(ch["m_facts"][1]["m_question"], "Q2");
    EXPECT_EQ(ch["m_facts"][1]["m_cplCount"], 1);
    EXPECT_EQ(ch["m_facts"][1]["m_reservedTime"], 0);
}

// Valid UTF-8, even with tabs, quotes or a NUL inside, is dumped as a JSON string. Any other byte
// string becomes an object {"hex": ...} holding its bytes as lowercase hex.
TEST(ToolDump, StringsThatAreNotUtf8BecomeHex) {
    TempDir dir;
    MPT_Book book;
    book.m_owner = "M\xfcller";  // Windows-1252
    book.m_journal =
        "Gr\xc3\xb6\xc3\x9f"
        "e";  // UTF-8
    // The explicit length of 17 keeps the NUL and the "end" after it; a plain literal would stop
    // the string at the NUL.
    book.m_overview = std::string("tab\tquote\"nul\0end", 17);
    AddFact(AddChapter(book, "Caf\xe9"), "\xed\xa0\x80", "ok");
    Save(dir.File("b.sdz"), book);

    const Json dump = DumpToJson(dir.File("b.sdz"));
    // These bytes are not valid UTF-8, so they come out as hex, two lowercase digits for each
    // byte.
    EXPECT_EQ(dump["m_owner"], Json({{"hex", "4dfc6c6c6572"}}));
    EXPECT_EQ(dump["m_journal"],
              "Gr\xc3\xb6\xc3\x9f"
              "e");
    // Control characters and an embedded NUL are still valid UTF-8, so the value stays a string
    // and the JSON writer escapes it.
    EXPECT_EQ(dump["m_overview"], std::string("tab\tquote\"nul\0end", 17));
    EXPECT_EQ(dump["m_chapters"][0]["m_description"], Json({{"hex", "436166e9"}}));
    EXPECT_EQ(dump["m_chapters"][0]["m_facts"][0]["m_question"], Json({{"hex", "eda080"}}));
    EXPECT_EQ(dump["m_chapters"][0]["m_facts"][0]["m_answer"], "ok");
}

// Every stored field set away from its default, with the awkward values the format allows.
void FillEveryField(MPT_Book& book) {
    book.m_course = "Course";
    book.m_bookName = "Book \xe2\x82\xac";
    book.m_authors = "A. Author; B. Author";
    book.m_publisher = "Pub\xe9";  // not UTF-8
    book.m_pubDate = "1999";
    book.m_isbn = "0-00-000000-0";
    book.m_overview = "line one\r\nline two";
    book.m_createdBy = "Creator";
    book.m_owner = "Owner";
    book.m_journal = std::string(300, 'j');  // 3-byte length prefix
    book.m_qMsPerChar = -1;
    book.m_qMinMs = 2147483647;
    // The most negative int32 is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit in int, and negating it would give a wider type.
    book.m_aMsPerChar = -2147483647 - 1;
    book.m_aMinMs = 12345;
    book.m_colorCue = 0xFFFFFFFF;
    book.m_fontHeight = 24;
    book.m_fontWidth = 70000;    // stored as 4464
    book.m_fontEscapement = -1;  // stored as 65535
    book.m_fontOrientation = 900;
    book.m_fontWeight = 700;
    book.m_fontItalic = 1;
    book.m_fontUnderline = 2;
    book.m_fontStrikeOut = 3;
    book.m_fontCharSet = 238;
    book.m_fontOutPrecision = 4;
    book.m_fontClipPrecision = 5;
    book.m_fontQuality = 6;
    book.m_fontPitchAndFamily = 255;
    book.m_fontFace = "A Face Name Well Beyond Thirty-One Bytes Long";
    book.m_editTime = -5;
    book.m_learnTime = 5400;
    book.m_mediaDir = "/media/pictures/";
    book.m_logging = 1;
    book.m_indentSpaces = 8;
    book.m_reservedText1 = "r1";
    // The explicit length of 3 keeps the leading NUL byte. These bytes are not UTF-8 and dump as
    // hex "0001ff".
    book.m_reservedText2 = std::string("\x00\x01\xff", 3);
    book.m_reservedText3 = std::string(255, 'x');
    book.m_reservedFlag = 0xAB;
    book.m_reservedValue = 0xDEADBEEF;

    MPT_Chapter& first = AddChapter(book, "First");
    first.m_prompt = "Think!";
    first.m_uStatus = "U1";
    first.m_indent = 12;
    first.m_summary = 1;
    first.m_mastered = 1;
    first.m_reservedFlag = 0x7F;
    first.m_reservedText = "\x80\x81";
    // File names as question and answer, plus a negative completion count; the dump must carry
    // them through unchanged.
    MPT_Fact& fact = AddFact(first, "pic.bmp", "sound.wav", -3);
    fact.m_example = "movie.avi";
    fact.m_reservedTime = 0xFFFFFFFF;
    // Empty question and answer with the largest int32 count.
    AddFact(first, "", "", 2147483647);
    AddChapter(book, "");  // a chapter without facts
    // A 254-byte description here and a 65534-byte answer below, with a four-byte UTF-8 sequence
    // in the question, so long strings go through the round trip too.
    MPT_Chapter& third = AddChapter(book, std::string(254, 'd'));
    AddFact(third, "q \xf0\x9f\x98\x80", std::string(65534, 'a')).m_reservedTime = 1;
}

// A file saved by the library, dumped to JSON and built back must give the same bytes, with every
// field set away from its default.
TEST(ToolDumpBuild, RoundTripGivesTheSameBytes) {
    TempDir dir;
    MPT_Book book;
    FillEveryField(book);
    Save(dir.File("orig.sdz"), book);

    const auto dumped = RunInProcess({"dump", dir.File("orig.sdz")});
    ASSERT_EQ(dumped.code, kToolOk) << dumped.err;
    // The dump text is written unchanged, so build reads exactly what dump printed.
    WriteText(dir.File("orig.json"), dumped.out);
    const auto built = RunInProcess({"build", dir.File("orig.json"), dir.File("copy.sdz")});
    ASSERT_EQ(built.code, kToolOk) << built.err;
    EXPECT_EQ(built.out, "");
    EXPECT_EQ(built.err, "");
    // Byte equality checks field order, length prefixes and every narrowed value in one
    // comparison.
    EXPECT_EQ(ReadAllBytes(dir.File("copy.sdz")), ReadAllBytes(dir.File("orig.sdz")));

    // The values as the reader gives them, not as they were in memory before saving.
    const Json dump = Json::parse(dumped.out);
    // 70000 is stored in 16 bits as 70000 - 65536 = 4464. The dump therefore shows the file's
    // value, and build must turn 4464 back into the same bytes.
    EXPECT_EQ(dump["m_fontWidth"], 4464);
    // -1 in 16 bits is 0xFFFF, which reads back as the unsigned 65535.
    EXPECT_EQ(dump["m_fontEscapement"], 65535);
    EXPECT_EQ(dump["m_colorCue"], 4294967295u);
    EXPECT_EQ(dump["m_aMsPerChar"], -2147483647 - 1);
    EXPECT_EQ(dump["m_editTime"], -5);
    EXPECT_EQ(dump["m_reservedFlag"], 0xAB);
    EXPECT_EQ(dump["m_publisher"], Json({{"hex", "507562e9"}}));
    EXPECT_EQ(dump["m_reservedText2"], Json({{"hex", "0001ff"}}));
    EXPECT_EQ(dump["m_journal"], std::string(300, 'j'));
    EXPECT_EQ(dump["m_overview"], "line one\r\nline two");
    EXPECT_EQ(dump["m_chapters"][0]["m_reservedText"], Json({{"hex", "8081"}}));
    EXPECT_EQ(dump["m_chapters"][0]["m_facts"][0]["m_reservedTime"], 4294967295u);
    // A chapter without facts still dumps an empty array rather than leaving the key out.
    EXPECT_EQ(dump["m_chapters"][1]["m_facts"], Json::array());

    // And once more from the copy: nothing drifts on a second pass.
    EXPECT_EQ(RunInProcess({"dump", dir.File("copy.sdz")}).out, dumped.out);
}

// Books of random content, strings mixing plain text, valid multi-byte UTF-8 and stray bytes.
class RandomBook {
public:
    // A fixed seed makes each book repeatable, so the seed printed with a failure is enough to
    // rebuild the same book.
    explicit RandomBook(std::uint32_t seed) : m_random(seed) {}

    // Sets a mix of string, signed, unsigned and byte fields, then 0 to 4 chapters with 0 to 5
    // facts each. Fields not set here keep their defaults. The draws happen in this order, so
    // reordering the statements changes every book for a given seed.
    void Fill(MPT_Book& book) {
        for (auto* text : {&book.m_course, &book.m_owner, &book.m_journal, &book.m_fontFace,
                           &book.m_mediaDir, &book.m_reservedText1, &book.m_reservedText3}) {
            *text = Text();
        }
        book.m_qMsPerChar = Int32();
        // Int32 covers every bit pattern, so the cast reaches the full unsigned range from 0 to
        // 4294967295.
        book.m_colorCue = static_cast<std::uint32_t>(Int32());
        book.m_fontWidth = Int32();
        book.m_fontWeight = Int32();
        book.m_fontQuality = Byte();
        book.m_learnTime = Int32();
        book.m_reservedFlag = Byte();
        book.m_reservedValue = static_cast<std::uint32_t>(Int32());
        const int chapters = Below(5);
        for (int c = 0; c < chapters; ++c) {
            MPT_Chapter& chapter = AddChapter(book, Text());
            chapter.m_uStatus = Text();
            chapter.m_indent = Int32();
            chapter.m_mastered = Byte();
            chapter.m_reservedText = Text();
            const int facts = Below(6);
            for (int f = 0; f < facts; ++f) {
                MPT_Fact& fact = AddFact(chapter, Text(), Text(), Int32());
                fact.m_example = Text();
                fact.m_reservedTime = static_cast<std::uint32_t>(Int32());
            }
        }
    }

private:
    // Returns a uniform value from 0 to n - 1. n must be at least 1, because the distribution
    // needs its minimum no greater than its maximum.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Below(256)); }
    // Draws over the whole uint32 range and converts the result, so negative values and both int32
    // extremes can occur.
    std::int32_t Int32() {
        return static_cast<std::int32_t>(std::uniform_int_distribution<std::uint32_t>()(m_random));
    }
    // Joins pieces from the table below with occasional NUL bytes. A result may be plain text,
    // valid multi-byte UTF-8, or bytes that must dump as hex.
    std::string Text() {
        static const char* const kPieces[] = {
            "a",    "Z",    " ",        "\"",           "\\",
            "\r\n", "\t",   "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
            "\xe9", "\xc3", "\x80",     "\xed\xa0\x80", "\xff"};
        std::string text;
        // One string in four takes up to 299 pieces and the rest up to 11. Long strings are tested
        // without making every book large; at four bytes at most per piece, a long one stays under
        // 1200 bytes.
        const int pieces = Below(4) == 0 ? Below(300) : Below(12);
        for (int i = 0; i < pieces; ++i) {
            // One slot more than the table: with 15 pieces, Below(16) returns 15 one time in
            // sixteen, and that adds a NUL byte.
            const int which = Below(std::size(kPieces) + 1);
            if (which == static_cast<int>(std::size(kPieces))) {
                text.push_back('\0');
            } else {
                text += kPieces[which];
            }
        }
        return text;
    }

    // The only state. Every draw advances it, so the order of the calls in Fill fixes each book's
    // content for a seed.
    std::mt19937 m_random;
};

// Forty seeded books go through the same save, dump, build and compare path as the test above; the
// seed in each message identifies the failing book.
TEST(ToolDumpBuild, RandomBooksRoundTrip) {
    TempDir dir;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        MPT_Book book;
        RandomBook(seed).Fill(book);
        Save(dir.File("orig.sdz"), book);
        const auto dumped = RunInProcess({"dump", dir.File("orig.sdz")});
        ASSERT_EQ(dumped.code, kToolOk) << dumped.err;
        WriteText(dir.File("orig.json"), dumped.out);
        const auto built = RunInProcess({"build", dir.File("orig.json"), dir.File("copy.sdz")});
        ASSERT_EQ(built.code, kToolOk) << "seed " << seed << ": " << built.err;
        EXPECT_EQ(ReadAllBytes(dir.File("copy.sdz")), ReadAllBytes(dir.File("orig.sdz")))
            << "seed " << seed;
    }
}

// Build fills every key left out with the value a new book has. A sparse JSON file therefore
// yields the same bytes as the library's own new book or worked example.
TEST(ToolBuild, LeftOutFieldsTakeResetAndCreationValues) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::uint8_t> expected;
    };
    // "defaults given explicitly" shows that stating a default and leaving the key out give the
    // same file (12632256 is 0xC0C0C0). "worked example" lists the second fact's keys out of
    // order, showing that build ignores key order. "hex strings" reaches the same bytes through
    // the hex form.
    const Case cases[] = {
        {"empty object", "{}", test::NewBookBytes()},
        {"empty chapter list", " {\n \"m_chapters\": [] }\n", test::NewBookBytes()},
        {"defaults given explicitly",
         R"({"m_fontFace": "Arial", "m_fontWeight": 400, "m_colorCue": 12632256})",
         test::NewBookBytes()},
        {"worked example",
         R"({"m_chapters": [{"m_description": "Ch", "m_facts": [
              {"m_question": "Q1", "m_answer": "A1"},
              {"m_answer": "A2", "m_cplCount": 1, "m_question": "Q2"}]}]})",
         test::WorkedExampleBytes()},
        {"hex strings",
         R"({"m_chapters": [{"m_description": {"hex": "4368"}, "m_facts": [
              {"m_question": {"hex": "5131"}, "m_answer": "A1"},
              {"m_question": "Q2", "m_answer": {"hex": "4132"}, "m_cplCount": 1}]}]})",
         test::WorkedExampleBytes()},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteText(dir.File("in.json"), c.json);
        const auto run = RunInProcess({"build", dir.File("in.json"), dir.File("out.sdz")});
        ASSERT_EQ(run.code, kToolOk) << c.name << ": " << run.err;
        EXPECT_EQ(ReadAllBytes(dir.File("out.sdz")), c.expected) << c.name;
    }
}

// Build accepts any number that fits the field's type in memory, even where the file stores fewer
// bits. It then writes exactly what saving such a book would.
TEST(ToolBuild, NumbersAreTakenWithinTheirTypeInMemory) {
    TempDir dir;
    WriteText(dir.File("in.json"), R"({
        "m_fontWidth": 70000, "m_fontEscapement": -1, "m_fontOrientation": 2147483647,
        "m_fontWeight": -2147483648, "m_fontItalic": 255, "m_colorCue": 4294967295,
        "m_editTime": -2147483648, "m_learnTime": 2147483647, "m_reservedValue": 0,
        "m_chapters": [{"m_indent": -7, "m_summary": 255, "m_facts": [
            {"m_cplLogged": 1, "m_reservedTime": 4294967295, "m_cplCount": -1}]}]})");
    const auto run = RunInProcess({"build", dir.File("in.json"), dir.File("out.sdz")});
    ASSERT_EQ(run.code, kToolOk) << run.err;

    // The same values are set directly on a book and saved by the library to give the reference
    // bytes.
    MPT_Book expected;
    expected.m_fontWidth = 70000;
    expected.m_fontEscapement = -1;
    expected.m_fontOrientation = 2147483647;
    expected.m_fontWeight = -2147483647 - 1;
    expected.m_fontItalic = 255;
    expected.m_colorCue = 4294967295u;
    expected.m_editTime = -2147483647 - 1;
    expected.m_learnTime = 2147483647;
    MPT_Chapter& chapter = AddChapter(expected, "");
    chapter.m_indent = -7;
    chapter.m_summary = 255;
    MPT_Fact& fact = AddFact(chapter, "", "", -1);
    fact.m_cplLogged = 1;
    fact.m_reservedTime = 4294967295u;
    Save(dir.File("expected.sdz"), expected);

    const auto bytes = ReadAllBytes(dir.File("out.sdz"));
    EXPECT_EQ(bytes, ReadAllBytes(dir.File("expected.sdz")));
    // The four 16-bit font fields keep their low 16 bits.
    ASSERT_GE(bytes.size(), 42u);
    // The four fields start at byte 34, two bytes each, low byte first. 70000 keeps 0x1170 (70
    // 11), -1 gives ff ff, 2147483647 keeps its low 0xFFFF, and -2147483648 leaves 00 00.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 34, bytes.begin() + 42),
              (std::vector<std::uint8_t>{0x70, 0x11, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00}));
}

// One refused input and the start of the message expected for it.
struct BadJson {
    const char* json;
    const char* expected;  // the start of the message after the file name
};

// Each bad input must fail with "ovelle-tool: FILE: ", then the path to the fault and its reason.
// It must print nothing on standard output and leave no output file or other file behind. Only the
// start of each message is compared, so the wording that follows can change.
TEST(ToolBuild, BadInputIsRefusedWithThePlaceAndNoFile) {
    // Paths use JSON Pointer escaping ("/" becomes ~1, "~" becomes ~0), and control characters in
    // keys are shown as \x escapes. Keys match case-sensitively. A hex value longer than 40 digits
    // is quoted as its first 40 digits and "...". 1.5 and 1e2 are both refused, even though 1e2 is
    // the whole number 100. Duplicate keys are refused at every level.
    const BadJson cases[] = {
        {R"({"m_bogus": 1})", "/m_bogus: unknown key"},
        {R"({"m_Owner": "x"})", "/m_Owner: unknown key"},
        {R"({"m_chapters": [{"m_facts": [{"m_colour": 1}]}]})",
         "/m_chapters/0/m_facts/0/m_colour: unknown key"},
        {R"({"m_chapters": [{"m_facts": [{"m_facts": []}]}]})",
         "/m_chapters/0/m_facts/0/m_facts: unknown key"},
        {R"({"a/b~c": 1})", "/a~1b~0c: unknown key"},
        {R"({"m_\u001b[2J": 1})", R"(/m_\x1b[2J: unknown key)"},
        {R"({"m_course": {"hex": "0123456789abcdef0123456789abcdef0123456789abcdef0"}})",
         R"(/m_course/hex: must be an even number of hex digits (0-9, a-f), got "0123456789abcdef0123456789abcdef01234567...")"},
        {R"({"m_owner": 5})", "/m_owner: must be a string"},
        {R"({"m_owner": ["x"]})", "/m_owner: must be a string"},
        {R"({"m_qMinMs": "2000"})", "/m_qMinMs: must be a whole number"},
        {R"({"m_logging": true})", "/m_logging: must be a whole number from 0 to 255"},
        {R"({"m_logging": null})", "/m_logging: must be a whole number from 0 to 255"},
        {R"({"m_fontItalic": 256})", "/m_fontItalic: must be a whole number from 0 to 255"},
        {R"({"m_reservedFlag": -1})", "/m_reservedFlag: must be a whole number from 0 to 255"},
        {R"({"m_colorCue": -1})", "/m_colorCue: must be a whole number from 0 to 4294967295"},
        {R"({"m_reservedValue": 4294967296})", "/m_reservedValue: must be a whole number"},
        {R"({"m_editTime": -2147483649})",
         "/m_editTime: must be a whole number from -2147483648 to 2147483647"},
        {R"({"m_fontWidth": 2147483648})", "/m_fontWidth: must be a whole number"},
        {R"({"m_fontWeight": {"hex": "00"}})", "/m_fontWeight: must be a whole number"},
        {R"({"m_chapters": [{}, {}, {}, {"m_facts": [{"m_cplCount": 2147483648}]}]})",
         "/m_chapters/3/m_facts/0/m_cplCount: must be a whole number"},
        {R"({"m_chapters": [{"m_indent": 1.5}]})", "/m_chapters/0/m_indent: must be a whole"},
        {R"({"m_chapters": [{"m_indent": 1e2}]})", "/m_chapters/0/m_indent: must be a whole"},
        {R"({"m_chapters": [{"m_facts": [{}, {"m_reservedTime": -1}]}]})",
         "/m_chapters/0/m_facts/1/m_reservedTime: must be a whole number from 0 to 4294967295"},
        {R"({"m_course": {"hex": "abc"}})", "/m_course/hex: must be an even number of hex"},
        {R"({"m_course": {"hex": "zz"}})", "/m_course/hex: must be an even number of hex"},
        {R"({"m_course": {"hex": 12}})", "/m_course/hex: must be a string of hex digits"},
        {R"({"m_course": {"text": "00"}})", "/m_course/text: unknown key"},
        {R"({"m_course": {}})", "/m_course: must be a string"},
        {R"({"m_course": {"hex": "00", "hex": "01"}})", "/m_course/hex: is given twice"},
        {R"({"m_owner": "a", "m_owner": "b"})", "/m_owner: is given twice"},
        {R"({"m_chapters": [], "m_chapters": []})", "/m_chapters: is given twice"},
        {R"({"m_chapters": {}})", "/m_chapters: must be an array of chapter objects"},
        {R"({"m_chapters": "none"})", "/m_chapters: must be an array of chapter objects"},
        {R"({"m_chapters": [1]})", "/m_chapters/0: must be a chapter object"},
        {R"({"m_chapters": [{}, []]})", "/m_chapters/1: must be a chapter object"},
        {R"({"m_chapters": [{"m_facts": 3}]})",
         "/m_chapters/0/m_facts: must be an array of fact objects"},
        {R"({"m_chapters": [{"m_facts": ["q"]}]})", "/m_chapters/0/m_facts/0: must be a fact"},
        {"[]", "(top level): must be a book object"},
        {"\"book\"", "(top level): must be a book object"},
        {"", "invalid JSON"},
        {R"({"m_owner": "x",)", "invalid JSON"},
        {R"({"m_owner": "x"} {})", "invalid JSON"},
        {"{\"m_owner\": \"M\xfcller\"}", "invalid JSON near /m_owner"},
        {R"({"m_chapters": [{"m_description": "x"]})", "invalid JSON near /m_chapters/0"},
    };
    // Each case gets its own directory, so when build leaves nothing behind the only entry is the
    // input file.
    for (const auto& c : cases) {
        TempDir dir;
        WriteText(dir.File("in.json"), c.json);
        const auto run = RunInProcess({"build", dir.File("in.json"), dir.File("out.sdz")});
        EXPECT_EQ(run.code, kToolFailed) << c.json;
        const std::string prefix = "ovelle-tool: " + dir.File("in.json") + ": " + c.expected;
        EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << c.json;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(test::FileExists(dir.File("out.sdz"))) << c.json;
        // Nothing else left behind either, such as a temporary file.
        std::size_t entries = 0;
        // Counting every entry, instead of checking only the output name, also catches a leftover
        // temporary file of any name.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            ++entries;
        }
        EXPECT_EQ(entries, 1u) << c.json;
    }
}

// A refused build must leave an existing output untouched, so the file saved here keeps its bytes.
// m_summary 2 is within 0 to 255 and accepted; m_mastered 300 is the fault.
TEST(ToolBuild, FailureLeavesAnExistingFileAlone) {
    TempDir dir;
    MPT_Book book;
    AddFact(AddChapter(book, "Keep me"), "Q", "A");
    Save(dir.File("out.sdz"), book);
    const auto before = ReadAllBytes(dir.File("out.sdz"));
    WriteText(dir.File("in.json"), R"({"m_chapters": [{"m_summary": 2, "m_mastered": 300}]})");

    const auto run = RunInProcess({"build", dir.File("in.json"), dir.File("out.sdz")});
    EXPECT_EQ(run.code, kToolFailed);
    EXPECT_NE(run.err.find("/m_chapters/0/m_mastered"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAllBytes(dir.File("out.sdz")), before);
}

// A missing input gives the exact "cannot open" message and creates no output. An output inside a
// directory that does not exist gives "cannot write" with the path, followed by a reason this test
// does not pin down.
TEST(ToolBuild, MissingInputOrUnwritableOutputFails) {
    TempDir dir;
    auto run = RunInProcess({"build", dir.File("none.json"), dir.File("out.sdz")});
    EXPECT_EQ(run.code, kToolFailed);
    EXPECT_EQ(run.err, "ovelle-tool: cannot open " + dir.File("none.json") + "\n");
    EXPECT_FALSE(test::FileExists(dir.File("out.sdz")));

    WriteText(dir.File("in.json"), "{}");
    run = RunInProcess({"build", dir.File("in.json"), dir.File("no/such/dir/out.sdz")});
    EXPECT_EQ(run.code, kToolFailed);
    const std::string prefix = "ovelle-tool: cannot write " + dir.File("no/such/dir/out.sdz");
    EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
}

}  // namespace
}  // namespace ovelle
