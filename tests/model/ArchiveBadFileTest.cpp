/*
 * Feeds damaged and cut-short copies of the example archives through test::ReadEveryWay and checks
 * that each read fails, reports the expected byte offset and a phrase in its message, and leaves
 * the book reset. The cases are built by overwriting bytes at known offsets of the 160-byte
 * one-chapter example or of the new-book bytes. Splice is called here to replace a given number of
 * bytes at an offset with other bytes. Each read starts from a book filled by FillBook, so
 * ExpectReset can tell a cleared book from one left as it was. The truncation test maps every
 * prefix length to its expected offset through a table of ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "tests/model/ExampleBooks.h"
#include "tests/model/ReadEveryWay.h"

namespace ovelle {
namespace {

using test::Bytes;
using test::Splice;

// A book full of data, so that a failed read has something to clear.
void FillBook(MPT_Book& book) {
    test::MakeOneChapterBook(book);
    book.m_owner = "owner";
    book.m_fontFace = "Courier";
    book.m_curChapter = 0;
    // Like curChapter 0, this differs from a default book; the name must survive a failed read
    // while the stored fields must not.
    book.m_fileName = "/books/keep.sdz";
}

// The book after a failed read: reset, with its file name.
void ExpectReset(const MPT_Book& book) {
    // An empty result means no stored field differs from a default-constructed book.
    EXPECT_EQ(FirstStoredDifference(book, MPT_Book()), "");
    EXPECT_TRUE(book.m_chapters.empty());
    EXPECT_EQ(book.m_curChapter, -1);
    EXPECT_EQ(book.m_fileName, "/books/keep.sdz");
}

// whatHas is a piece the message must contain, not the whole message.
struct BadCase {
    const char* name;
    Bytes bytes;
    std::uint64_t offset;
    const char* whatHas;
};

// Builds a class tag of two 0xff bytes, two schema bytes left at 0, a name length in byte 4 with
// byte 5 left at 0, and then the name. For example, "MPT_Fact" gives 14 bytes, the size of the
// fact tag replaced at 112; "MPT_Chapter" gives 17 bytes, the size of the tag at 80.
Bytes Name(const std::string& name) {
    Bytes b(6 + name.size());
    b[0] = b[1] = 0xff;  // new class, schema 0
    b[4] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), b.begin() + 6);
    return b;
}

// Offsets into the 160-byte example: chapter count at 78, chapter class tag at 80, chapter
// description length at 97, fact count at 110, fact class tag at 112, the second fact's tag at 142
// with its question at 144, and the last example at 150. A class name fault is reported at 84, its
// length field, except a name cut by the end, which is reported at 86 where its bytes start.
std::vector<BadCase> BadCases() {
    const Bytes one = test::OneChapterBytes();
    const Bytes fresh = test::NewBookBytes();
    Bytes schema1 = one;
    // Byte 82 is the low schema byte of the chapter tag at 80; byte 114 is the same for the fact
    // tag at 112.
    schema1[82] = 0x01;
    Bytes factSchema1 = one;
    factSchema1[114] = 0x01;
    Bytes threeFacts = one;
    // The count says 3 facts where 2 are stored, so the read runs into the end at 160; the chapter
    // count at 78 below works the same way.
    threeFacts[110] = 0x03;
    Bytes twoChapters = one;
    twoChapters[78] = 0x02;
    // The empty example's length byte at 150 becomes a length of 2 followed by "Ex". Cutting the
    // file to 152 keeps only 'E', so the fault is placed at 150, where the string starts.
    Bytes exampleCut = Splice(one, 150, 1, {0x02, 'E', 'x'});
    exampleCut.resize(152);  // the end falls between the two letters
    // By the case names, a two-byte tag at 142 with second byte 0x80 gives a class index in its
    // low bits; without that byte it refers to a record, and 0xff 0x7f starts the six-byte large
    // form. The length cases replace the first byte of the new book: 0xff escapes to a two-byte
    // and then a four-byte length. 0x04000001 is one over the 67108864 limit, and the wide form
    // counts two bytes a unit, so 0xffffffff units make 8589934590 bytes.
    return {
        {"empty file", {}, 0, "ends too early"},
        {"chapter tagged MPT_Fact", Splice(one, 80, 17, Name("MPT_Fact")), 80, "chapter list"},
        {"fact tagged MPT_Chapter", Splice(one, 112, 14, Name("MPT_Chapter")), 112, "fact list"},
        {"chapter class with schema 1", schema1, 82, "schema"},
        {"fact class with schema 1", factSchema1, 114, "schema"},
        {"class name of 64 bytes", Splice(one, 80, 17, Name(std::string(64, 'A'))), 84, "too long"},
        {"class name of 65535 bytes", Splice(one, 80, 17, {0xff, 0xff, 0x00, 0x00, 0xff, 0xff}), 84,
         "too long"},
        {"unknown class name", Splice(one, 80, 17, Name("CObject")), 84, "unknown class"},
        {"class name of 63 bytes", Splice(one, 80, 17, Name(std::string(63, 'A'))), 84,
         "unknown class"},
        {"class name cut by the end",
         Splice(Bytes(one.begin(), one.begin() + 100), 80, 17,
                test::Cat({0xff, 0xff, 0x00, 0x00, 0x3f, 0x00}, Bytes(14, 'A'))),
         86, "ends too early"},
        {"record reference", Splice(one, 142, 2, {0x02, 0x00}), 142, "refers"},
        {"record reference, large form", Splice(one, 142, 2, {0xff, 0x7f, 0x02, 0, 0, 0}), 142,
         "refers"},
        {"null reference", Splice(one, 142, 2, {0x00, 0x00}), 142, "empty entry"},
        {"null reference, large form", Splice(one, 142, 2, {0xff, 0x7f, 0, 0, 0, 0}), 142,
         "empty entry"},
        {"unknown class index", Splice(one, 142, 2, {0x05, 0x80}), 142, "no class"},
        {"class index of a record", Splice(one, 142, 2, {0x04, 0x80}), 142, "no class"},
        {"class index 0", Splice(one, 142, 2, {0x00, 0x80}), 142, "no class"},
        {"unknown large class index", Splice(one, 142, 2, {0xff, 0x7f, 0xff, 0xff, 0xff, 0xff}),
         142, "no class"},
        {"first chapter with a known tag", Splice(one, 80, 17, {0x01, 0x80}), 80, "no class"},
        {"chapter class in the fact list", Splice(one, 142, 2, {0x01, 0x80}), 142, "fact list"},
        {"chapter class as the first fact", Splice(one, 112, 14, {0x01, 0x80}), 112, "fact list"},
        {"huge string length", Splice(fresh, 0, 1, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}), 0,
         "the book's course is 2147483647 bytes long, more than the 67108864 a text may hold"},
        {"one byte longer than a text may be",
         Splice(fresh, 0, 1, {0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x04}), 0,
         "course is 67108865 bytes long"},
        {"as long as a text may be, in a short file",
         Splice(fresh, 0, 1, {0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x04}), 0, "past the end"},
        {"too long in a chapter", Splice(one, 97, 3, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}),
         97, "chapter 1: description is 2147483647 bytes long"},
        {"too long in a fact", Splice(one, 144, 3, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}), 144,
         "fact 2 of chapter 1: question is 2147483647 bytes long"},
        {"the start a save in place writes first",
         Splice(fresh, 0, 1, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), 0, "cut off"},
        {"string of 65533 in a short file", Splice(fresh, 0, 1, {0xff, 0xfd, 0xff}), 0,
         "past the end"},
        {"huge wide string",
         Splice(fresh, 0, 1, {0xff, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), 0,
         "course is 8589934590 bytes long"},
        {"wide string cut short", Splice(fresh, 8, 72, {0xff, 0xfe, 0xff, 0x05, 0x61, 0x00}), 8,
         "past the end"},
        {"wide string prefix cut short", Bytes{0xff, 0xfe, 0xff, 0xff}, 4, "ends too early"},
        {"huge chapter count", Splice(one, 78, 2, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), 78,
         "number of chapters"},
        {"huge fact count", Splice(one, 110, 2, {0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}), 110,
         "number of facts"},
        {"one fact more than there is", threeFacts, 160, "ends too early"},
        {"one chapter more than there is", twoChapters, 160, "ends too early"},
        {"ends inside the last example", exampleCut, 150, "past the end"},
    };
}

TEST(ArchiveBadFiles, EachFailsCleanlyWhereTheFaultIs) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        MPT_Book book;
        FillBook(book);
        ReadError error;
        EXPECT_FALSE(test::ReadEveryWay(c.bytes, book, error));
        EXPECT_EQ(error.offset, c.offset) << error.what;
        EXPECT_NE(error.what.find(c.whatHas), std::string::npos) << error.what;
        // Every failure path, wherever it is hit, must leave the same reset book.
        ExpectReset(book);
    }
}

TEST(ArchiveBadFiles, EveryTruncationOfTheExampleFails) {
    // Where the 160-byte example is reported bad when it ends at a given length: at the start
    // of the item the end falls in, or at the count that the bytes left cannot hold. Each row
    // holds from its length up to the next row's.
    struct From {
        std::size_t cut;
        std::uint64_t offset;
    };
    // Worked example for the count rows: cut 94 leaves 14 bytes after the count at 78 and 79,
    // fewer than 15, so the fault is the count at 78. Cut 95 leaves 15, so the count passes and
    // the class name at 86 fails instead. Likewise cut 139 gives 110, and cut 140 gives 138.
    const From table[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 3},
        {4, 4},
        {5, 5},
        {6, 6},
        {7, 7},
        {8, 8},
        {9, 9},
        {10, 10},
        {14, 14},
        {18, 18},
        {22, 22},
        {26, 26},
        {30, 30},
        {34, 34},
        {36, 36},
        {38, 38},
        {40, 40},
        {42, 42},
        {43, 43},
        {44, 44},
        {45, 45},
        {46, 46},
        {47, 47},
        {48, 48},
        {49, 49},
        {50, 50},
        {56, 56},
        {60, 60},
        {64, 64},
        {65, 65},
        {66, 66},
        {70, 70},
        {71, 71},
        {72, 72},
        {73, 73},
        {74, 74},
        {78, 78},  // the chapter count, until 15
                   // bytes could follow it
        {95, 86},  // the class name
        {97, 97},
        {100, 100},
        {101, 101},
        {102, 102},
        {106, 106},
        {107, 107},
        {108, 108},
        {109, 109},
        {110, 110},  // the fact count, until 2 x 14 bytes could follow it
        {140, 138},
        {142, 142},
        {144, 144},
        {147, 147},
        {150, 150},
        {151, 151},
        {155, 155},
        {156, 156},
    };
    const Bytes whole = test::OneChapterBytes();
    ASSERT_EQ(whole.size(), 160u);
    std::size_t row = 0;
    // Runs through every proper prefix, the empty one included; the whole 160 bytes are never read
    // here.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The table is ascending and row only moves forward. For example, cut 12 stays on {10,10}
        // because the next row starts at 14, so the item at 10 is the one reported.
        while (row + 1 < std::size(table) && table[row + 1].cut <= cut) {
            ++row;
        }
        MPT_Book book;
        FillBook(book);
        ReadError error;
        // Iterator arithmetic takes a signed difference, hence the cast.
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(test::ReadEveryWay(part, book, error));
        EXPECT_FALSE(error.what.empty());
        EXPECT_EQ(error.offset, table[row].offset) << error.what;
        ExpectReset(book);
    }
}

}  // namespace
}  // namespace ovelle
