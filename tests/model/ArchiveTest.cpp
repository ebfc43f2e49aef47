/*
 * Checks the book archive format byte for byte against fixed example files, and checks that
 * reading and writing are exact inverses. Each test builds an MPT_Book, writes it with WriteBook,
 * compares the bytes or slices of them, then reads them back with ReadBook and compares with
 * FirstStoredDifference. Tests cover length-prefixed strings, the wide-string form, 16-bit font
 * fields, list counts, class tags with a running index, and the limit on that index. The offsets
 * used throughout come from the 80-byte new-book file and the 160-byte one-chapter file in
 * ExampleBooks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/ArchiveDetail.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "tests/model/ExampleBooks.h"

namespace ovelle {
namespace {

using test::Bytes;
using test::Splice;

// Writes into a fresh buffer, so the result holds only this book's bytes.
Bytes Write(const MPT_Book& book) {
    Bytes out;
    WriteBook(book, out);
    return out;
}

// Reads `bytes`, which must be a good file, into `book`.
void ReadGood(const Bytes& bytes, MPT_Book& book) {
    ReadError error;
    // An ASSERT inside a helper returns only from the helper, so the calling test keeps running
    // with whatever `book` holds; the message gives the reader's error text and byte offset.
    ASSERT_TRUE(ReadBook(bytes, book, error)) << error.what << " at " << error.offset;
}

// There is no bounds check: `at + n` must not pass `bytes.size()`.
Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t n) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// A default book is the smallest file: every string is empty and there are no chapters.
TEST(ArchiveExamples, NewBookIsThe80Bytes) {
    const MPT_Book book;
    const Bytes written = Write(book);
    EXPECT_EQ(written, test::NewBookBytes());
    ASSERT_EQ(written.size(), 80u);

    MPT_Book read;
    ReadGood(test::NewBookBytes(), read);
    // An empty result means every field the format stores compares equal.
    EXPECT_EQ(FirstStoredDifference(read, book), "");
    EXPECT_EQ(Write(read), test::NewBookBytes());
}

TEST(ArchiveExamples, OneChapterTwoFactsIsThe160Bytes) {
    MPT_Book book;
    test::MakeOneChapterBook(book);
    const Bytes written = Write(book);
    // One chapter holding two facts adds 80 bytes to the new book's 80.
    ASSERT_EQ(written.size(), 160u);
    EXPECT_EQ(written, test::OneChapterBytes());

    MPT_Book read;
    ReadGood(test::OneChapterBytes(), read);
    EXPECT_EQ(FirstStoredDifference(read, book), "");
    ASSERT_EQ(read.m_chapters.size(), 1u);
    ASSERT_EQ(read.m_chapters[0]->m_facts.size(), 2u);
    EXPECT_EQ(read.m_chapters[0]->m_description, "Ch");
    EXPECT_EQ(read.m_chapters[0]->m_facts[1].m_question, "Q2");
    EXPECT_EQ(read.m_chapters[0]->m_facts[1].m_cplCount, 1);
    EXPECT_EQ(Write(read), test::OneChapterBytes());
}

TEST(ArchiveExamples, WriteAppendsToWhatIsThere) {
    // WriteBook appends after the existing contents instead of replacing them, which the buffered
    // saver relies on.
    Bytes out = {0xAA, 0xBB};
    const MPT_Book book;
    WriteBook(book, out);
    EXPECT_EQ(out, test::Cat({0xAA, 0xBB}, test::NewBookBytes()));
}

TEST(ArchiveExamples, BytesAfterTheLastFactAreIgnored) {
    MPT_Book expected;
    test::MakeOneChapterBook(expected);
    MPT_Book read;
    // The reader stops after the last fact its counts call for and does not demand end of input.
    ReadGood(test::Cat(test::OneChapterBytes(), {0x01, 0xFF, 0x00, 0x7F}), read);
    EXPECT_EQ(FirstStoredDifference(read, expected), "");
}

// Forms a writer never produces but a reader takes.
TEST(ArchiveExamples, UnusualButGoodTagsAreRead) {
    const Bytes base = test::OneChapterBytes();
    // Offset 142 holds the second fact's two-byte class tag. The first case states the same index
    // 3 in the six-byte form, with the high bit set in the last byte. The second case replaces it
    // with a full new-class tag that names MPT_Fact a second time. Writing either one again gives
    // the base bytes, because the writer always uses the short reference.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"known class in the large form", Splice(base, 142, 2, {0xff, 0x7f, 0x03, 0, 0, 0x80})},
        {"class registered again",
         Splice(base, 142, 2, {0xff, 0xff, 0, 0, 8, 0, 'M', 'P', 'T', '_', 'F', 'a', 'c', 't'})},
    };
    MPT_Book expected;
    test::MakeOneChapterBook(expected);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        MPT_Book read;
        ReadGood(bytes, read);
        EXPECT_EQ(FirstStoredDifference(read, expected), "");
        EXPECT_EQ(Write(read), base);
    }
}

TEST(ArchiveExamples, CplLoggedIsWrittenButReadAsZero) {
    MPT_Book book;
    test::MakeOneChapterBook(book);
    for (auto& fact : book.m_chapters[0]->m_facts) {
        fact.m_cplLogged = 1;
    }
    const Bytes written = Write(book);
    // 126 is where the first fact's data starts, just after its 14-byte new-class tag at 112. 144
    // is where the second fact's data starts, after its 2-byte tag at 142. That puts the two flag
    // bytes at 137 and 155.
    const std::size_t firstLogged = 126 + 3 + 3 + 1 + 4;
    const std::size_t secondLogged = 144 + 3 + 3 + 1 + 4;
    EXPECT_EQ(written[firstLogged], 1);
    EXPECT_EQ(written[secondLogged], 1);

    MPT_Book read;
    ReadGood(written, read);
    EXPECT_EQ(read.m_chapters[0]->m_facts[0].m_cplLogged, 0);
    EXPECT_EQ(read.m_chapters[0]->m_facts[1].m_cplLogged, 0);
    // Written again, the file differs only in those two bytes.
    EXPECT_EQ(Write(read), test::OneChapterBytes());
}

struct PrefixCase {
    std::size_t length;
    Bytes prefix;
};

TEST(ArchiveStrings, LengthPrefixBoundaries) {
    // Below 255 the length is a single byte. From 255 to 65533 it is ff followed by a 16-bit
    // little-endian length. 65534 and up take ff ff ff followed by a 32-bit little-endian length:
    // for example 70000 is 0x00011170, stored as 70 11 01 00.
    const PrefixCase cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xfe}},
        {255, {0xff, 0xff, 0x00}},
        {65533, {0xff, 0xfd, 0xff}},
        {65534, {0xff, 0xff, 0xff, 0xfe, 0xff, 0x00, 0x00}},
        {65535, {0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00}},
        {70000, {0xff, 0xff, 0xff, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.length);
        MPT_Book book;
        book.m_course.assign(c.length, 'x');
        if (c.length > 0) {
            // A different last byte means a dropped or shifted final byte fails the comparison.
            book.m_course.back() = 'y';
        }
        const Bytes written = Write(book);
        // The course is the first string, and the new book stores it empty as one zero byte, so
        // the size changes by the prefix and the text in place of that byte.
        ASSERT_EQ(written.size(), 80 - 1 + c.prefix.size() + c.length);
        EXPECT_EQ(Slice(written, 0, c.prefix.size()), c.prefix);
        // Everything after the course must match the new book from its second byte onward, which
        // also checks that the prefix width did not shift later fields.
        EXPECT_EQ(Slice(written, c.prefix.size() + c.length, 79),
                  Slice(test::NewBookBytes(), 1, 79));

        MPT_Book read;
        ReadGood(written, read);
        EXPECT_EQ(read.m_course, book.m_course);
        EXPECT_EQ(FirstStoredDifference(read, book), "");
        EXPECT_EQ(Write(read), written);
    }
}

TEST(ArchiveStrings, BytesAreKeptAsTheyAre) {
    MPT_Book book;
    // The text holds CR LF, an embedded zero and bytes above 0x7F; subtracting one from sizeof
    // drops only the terminator, so the inner zero stays in the string.
    const char journal[] = "line\r\nnext\0zero\xe9\xff";
    book.m_journal = std::string(journal, sizeof journal - 1);
    book.m_fontFace = "Fran\xe7ois";
    MPT_Book read;
    ReadGood(Write(book), read);
    EXPECT_EQ(read.m_journal, book.m_journal);
    EXPECT_EQ(read.m_fontFace, book.m_fontFace);
}

struct WideCase {
    const char* name;
    Bytes stored;  // the whole string item, prefix included
    std::string text;
};

// Makes `count` 16-bit little-endian units, each with `low` as its low byte and a zero high byte.
Bytes WideUnits(std::size_t count, std::uint8_t low) {
    Bytes units;
    for (std::size_t i = 0; i < count; ++i) {
        units.push_back(low);
        units.push_back(0);
    }
    return units;
}

TEST(ArchiveStrings, WideFormIsReadAsUtf8) {
    // The bytes ff fe ff mark the wide form. A count of 16-bit units follows, in the same one-,
    // three- and seven-byte forms as plain lengths, then the units themselves. Each unpaired
    // surrogate becomes one replacement character, and reading continues after it. The resulting
    // text is stored as UTF-8.
    const WideCase cases[] = {
        {"empty", {0xff, 0xfe, 0xff, 0x00}, ""},
        {"ascii, accent and a pair",
         {0xff, 0xfe, 0xff, 0x04, 'h', 0x00, 0xe9, 0x00, 0x3d, 0xd8, 0x00, 0xde},
         "h\xc3\xa9\xf0\x9f\x98\x80"},
        {"euro sign and a zero",
         {0xff, 0xfe, 0xff, 0x02, 0xac, 0x20, 0x00, 0x00},
         std::string("\xe2\x82\xac\0", 4)},
        {"lone low surrogate", {0xff, 0xfe, 0xff, 0x01, 0x00, 0xdc}, "\xef\xbf\xbd"},
        {"high surrogate then a letter",
         {0xff, 0xfe, 0xff, 0x02, 0x3d, 0xd8, 'A', 0x00},
         "\xef\xbf\xbd"
         "A"},
        {"high surrogate at the end", {0xff, 0xfe, 0xff, 0x01, 0x3d, 0xd8}, "\xef\xbf\xbd"},
        {"two highs then a low",
         {0xff, 0xfe, 0xff, 0x03, 0x3d, 0xd8, 0x3d, 0xd8, 0x00, 0xde},
         "\xef\xbf\xbd\xf0\x9f\x98\x80"},
        {"3-byte count", test::Cat({0xff, 0xfe, 0xff, 0xff, 0x2c, 0x01}, WideUnits(300, 'x')),
         std::string(300, 'x')},
        {"7-byte count", {0xff, 0xfe, 0xff, 0xff, 0xff, 0xff, 0x02, 0, 0, 0, 'o', 0, 'k', 0}, "ok"},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The wide string as the owner, the ninth string of the book.
        const Bytes bytes = Splice(test::NewBookBytes(), 8, 1, c.stored);
        MPT_Book read;
        ReadGood(bytes, read);
        EXPECT_EQ(read.m_owner, c.text);
        // Clearing the owner and comparing with a default book shows that the wide item was
        // consumed exactly, leaving every later field where the new book has it.
        read.m_owner.clear();
        EXPECT_EQ(FirstStoredDifference(read, MPT_Book()), "");
    }
}

struct ShortFieldCase {
    std::int32_t value;
    std::int32_t readBack;
};

TEST(ArchiveFont, ShortFieldsKeepTheirLow16Bits) {
    // Each value is stored as its low 16 bits and read back without sign, so -1 becomes 65535 and
    // 32768 stays positive. 70000 minus 65536 gives 4464.
    const ShortFieldCase cases[] = {
        {70000, 4464},  {-1, 65535},
        {400, 400},     {65535, 65535},
        {65536, 0},     {-65536, 0},
        {32768, 32768}, {std::numeric_limits<std::int32_t>::max(), 65535},
    };
    // The index f picks both the member and its stored position: the four fields sit at offsets
    // 34, 36, 38 and 40.
    std::int32_t MPT_Book::*const fields[] = {&MPT_Book::m_fontWidth, &MPT_Book::m_fontEscapement,
                                              &MPT_Book::m_fontOrientation,
                                              &MPT_Book::m_fontWeight};
    for (std::size_t f = 0; f < std::size(fields); ++f) {
        for (const ShortFieldCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "field " << f << ", value " << c.value);
            MPT_Book book;
            book.*fields[f] = c.value;
            const Bytes written = Write(book);
            ASSERT_EQ(written.size(), 80u);
            const std::size_t at = 34 + 2 * f;
            // Rebuilds the little-endian 16-bit value from the two written bytes.
            EXPECT_EQ(written[at] | (written[at + 1] << 8), c.readBack);

            MPT_Book read;
            ReadGood(written, read);
            EXPECT_EQ(read.*fields[f], c.readBack);
        }
    }
}

TEST(ArchiveLists, CountOf70000FactsTakesSixBytes) {
    MPT_Book book;
    auto chapter = std::make_unique<MPT_Chapter>();
    // 70000 facts do not fit a 16-bit count, so the count needs its long form.
    for (int i = 0; i < 70000; ++i) {
        chapter->m_facts.emplace_back();
    }
    chapter->m_facts.back().m_question = "last";
    book.m_chapters.push_back(std::move(chapter));
    const Bytes written = Write(book);
    // book fields, chapter count, new-class tag, empty chapter fields
    const std::size_t countAt = 78 + 2 + 17 + 11;
    // 78 + 2 + 17 + 11 = 108. 70000 is 0x00011170, written after ff ff as a 32-bit little-endian
    // value.
    EXPECT_EQ(Slice(written, countAt, 6), (Bytes{0xff, 0xff, 0x70, 0x11, 0x01, 0x00}));

    MPT_Book read;
    ReadGood(written, read);
    ASSERT_EQ(read.m_chapters.size(), 1u);
    EXPECT_EQ(read.m_chapters[0]->m_facts.size(), 70000u);
    // Sized once from the stored count: no room held beyond the facts themselves.
    EXPECT_EQ(read.m_chapters[0]->m_facts.capacity(), 70000u);
    EXPECT_EQ(FirstStoredDifference(read, book), "");
    EXPECT_EQ(Write(read), written);
}

struct LargeTagCase {
    std::size_t emptyChapters;
    Bytes laterFactTag;
};

// Empty chapters push the running index up before the first fact appears: the fact class
// gets index emptyChapters + 3.
TEST(ArchiveLists, ClassIndexFrom0x7FFFUsesTheLargeTag) {
    // The second and third facts refer to the fact class by index. Through 0x7FFE the reference is
    // two bytes with the high bit set on the second. From 0x7FFF on it is ff 7f followed by the
    // index as 32 bits, again with the top bit set. For example, 32764 empty chapters give index
    // 32767, which is 0x7FFF.
    const LargeTagCase cases[] = {
        {0, {0x03, 0x80}},
        {32763, {0xfe, 0xff}},                          // 0x7FFE: still small
        {32764, {0xff, 0x7f, 0xff, 0x7f, 0x00, 0x80}},  // 0x7FFF
        {40000, {0xff, 0x7f, 0x43, 0x9c, 0x00, 0x80}},  // 40003
    };
    for (const LargeTagCase& c : cases) {
        SCOPED_TRACE(c.emptyChapters);
        MPT_Book book;
        for (std::size_t i = 0; i < c.emptyChapters; ++i) {
            book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
        }
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_facts.push_back(test::MakeFact("a", "b"));
        chapter->m_facts.push_back(test::MakeFact("c", "d"));
        chapter->m_facts.push_back(test::MakeFact("e", "f", 2));
        book.m_chapters.push_back(std::move(chapter));
        const Bytes written = Write(book);

        // Book fields and chapter count; the first chapter with its new-class tag (17), its
        // fields (11) and fact count (2); every later chapter with the tag 01 80.
        const std::size_t chapters = c.emptyChapters + 1;
        // For example, with 2 chapters the last one starts at 80 + 30 = 110; with 3 chapters it
        // starts at 80 + 30 + 15 = 125.
        const std::size_t lastChapterAt = 80 + (chapters == 1 ? 0 : 30 + 15 * (chapters - 2));
        if (chapters > 1) {
            EXPECT_EQ(Slice(written, lastChapterAt, 2), (Bytes{0x01, 0x80}));
        }
        const std::size_t firstFactAt = lastChapterAt + (chapters == 1 ? 30 : 15);
        // The first fact always brings the six-byte new-class header, followed by the 8-byte class
        // name, 14 bytes in all.
        EXPECT_EQ(Slice(written, firstFactAt, 6), (Bytes{0xff, 0xff, 0x00, 0x00, 0x08, 0x00}));
        const std::size_t factBytes = 14;  // "a", "b", "", counter, flag, time
        // Skips the 14-byte class tag and the first fact's 14 data bytes.
        const std::size_t secondAt = firstFactAt + 14 + factBytes;
        EXPECT_EQ(Slice(written, secondAt, c.laterFactTag.size()), c.laterFactTag);
        const std::size_t thirdAt = secondAt + c.laterFactTag.size() + factBytes;
        EXPECT_EQ(Slice(written, thirdAt, c.laterFactTag.size()), c.laterFactTag);
        EXPECT_EQ(written.size(), thirdAt + c.laterFactTag.size() + factBytes);

        MPT_Book read;
        ReadGood(written, read);
        EXPECT_EQ(FirstStoredDifference(read, book), "");
        EXPECT_EQ(Write(read), written);
    }
}

TEST(ArchiveRoundTrip, EveryFieldSurvives) {
    MPT_Book book;
    // Values sit at the edges of their ranges: 32-bit minimum and maximum, a signed value stored
    // in an unsigned field, lengths of 255 and 300 that need the longer prefix, and CR LF inside
    // text.
    book.m_course = "Biology 101";
    book.m_bookName = "Cells";
    book.m_authors = "A. Author";
    book.m_publisher = "Press";
    book.m_pubDate = "1999";
    book.m_isbn = "0-00-000000-0";
    book.m_overview = "first\r\nsecond";
    book.m_createdBy = "me";
    book.m_owner = "owner";
    book.m_journal = std::string(300, 'j');
    book.m_qMsPerChar = -1;
    book.m_qMinMs = std::numeric_limits<std::int32_t>::min();
    book.m_aMsPerChar = 12;
    book.m_aMinMs = std::numeric_limits<std::int32_t>::max();
    book.m_colorCue = 0xFF010203;
    book.m_fontHeight = 24;
    book.m_fontWidth = 65535;
    book.m_fontEscapement = 1;
    book.m_fontOrientation = 2;
    book.m_fontWeight = 700;
    book.m_fontItalic = 1;
    book.m_fontUnderline = 2;
    book.m_fontStrikeOut = 3;
    book.m_fontCharSet = 4;
    book.m_fontOutPrecision = 5;
    book.m_fontClipPrecision = 6;
    book.m_fontQuality = 7;
    book.m_fontPitchAndFamily = 0xFF;
    book.m_fontFace = "A face name of more than thirty-one characters";
    book.m_editTime = 12345;
    book.m_learnTime = -5;
    book.m_mediaDir = "/media/dir/";
    book.m_logging = 1;
    book.m_indentSpaces = 12;
    book.m_reservedText1 = "r1";
    book.m_reservedText2 = std::string(255, 'r');
    book.m_reservedText3 = "r3";
    book.m_reservedFlag = 0xAB;
    book.m_reservedValue = 0xDEADBEEF;
    for (int c = 0; c < 5; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Chapter " + std::to_string(c);
        chapter->m_prompt = c == 1 ? "Think!" : "";
        chapter->m_uStatus = "u";
        chapter->m_indent = c * 3 - 1;
        chapter->m_summary = static_cast<std::uint8_t>(c % 2);
        chapter->m_mastered = static_cast<std::uint8_t>(c % 3 == 0);
        chapter->m_reservedFlag = static_cast<std::uint8_t>(c);
        chapter->m_reservedText = std::string(static_cast<std::size_t>(c), 't');
        for (int f = 0; f < c * 2; ++f) {
            auto fact = test::MakeFact("question " + std::to_string(f), "answer.wav", f - 1);
            fact.m_example = f % 2 ? "picture.bmp" : "";
            fact.m_reservedTime = 0x80000000u + static_cast<std::uint32_t>(f);
            chapter->m_facts.push_back(std::move(fact));
        }
        book.m_chapters.push_back(std::move(chapter));
    }
    const Bytes written = Write(book);
    MPT_Book read;
    ReadGood(written, read);
    EXPECT_EQ(FirstStoredDifference(read, book), "");
    EXPECT_EQ(Write(read), written);
}

TEST(ArchiveRoundTrip, ReadingReplacesTheBookButKeepsItsFileName) {
    MPT_Book book;
    test::MakeOneChapterBook(book);
    book.m_owner = "someone";
    // Fields that the format does not store are set here so the test can check how reading treats
    // them.
    book.m_curChapter = 0;
    book.m_mediaFile = "*.bmp";
    book.m_fileName = "/books/kept.sdz";
    ReadGood(test::NewBookBytes(), book);
    // Reading resets every stored field to its default, even those that the file being replaced
    // had set.
    EXPECT_EQ(FirstStoredDifference(book, MPT_Book()), "");
    EXPECT_EQ(book.m_curChapter, -1);
    EXPECT_EQ(book.m_mediaFile, "");
    EXPECT_EQ(book.m_fileName, "/books/kept.sdz");
}

struct IndexLimitCase {
    std::uint32_t limit;
    bool good;
    std::uint64_t offset;
};

// The 160-byte file hands out indices 1 to 5: chapter class, chapter, fact class, two facts.
TEST(ArchiveLists, RunningIndexMustStayBelowTheLimit) {
    // A new-class tag takes two indices, one for the class and one for the object, so limits 3 and
    // 4 both fail at 112, where the fact class is registered. Limits 1 and 2 fail at 80, where the
    // chapter class is registered. Limit 5 fails at 142, where index 5 is handed out. Every index
    // must be below the limit, so limit 6 is the smallest one that reads the whole file.
    const IndexLimitCase cases[] = {
        {kRunningIndexLimit, true, 0},
        {6, true, 0},
        {5, false, 142},
        {4, false, 112},
        {3, false, 112},
        {2, false, 80},
        {1, false, 80},
    };
    for (const IndexLimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        MPT_Book book;
        ReadError error;
        EXPECT_EQ(ReadBookWithIndexLimit(test::OneChapterBytes(), book, error, c.limit), c.good);
        if (!c.good) {
            EXPECT_EQ(error.offset, c.offset);
            EXPECT_NE(error.what.find("too many records"), std::string::npos) << error.what;
            // A failed read leaves no partly built chapters in the book.
            EXPECT_TRUE(book.m_chapters.empty());
        }
    }
}

}  // namespace
}  // namespace ovelle
