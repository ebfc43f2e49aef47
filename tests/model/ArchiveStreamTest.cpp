#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/ArchiveDetail.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/ByteReader.h"
#include "platform/AtomicFile.h"
#include "tests/model/ExampleBooks.h"
#include "tests/model/ReadEveryWay.h"

namespace ovelle {
namespace {

using test::Bytes;
using test::Splice;

Bytes Write(const MPT_Book& book) {
    Bytes out;
    WriteBook(book, out);
    return out;
}

// A book whose texts are longer than the small buffers and chunks, in all three length forms.
void MakeLongTextBook(MPT_Book& book) {
    book.Reset();
    book.m_journal.assign(70000, 'j');
    book.m_journal.back() = 'J';
    book.m_overview.assign(300, 'o');
    book.m_fontFace = "Times New Roman";
    for (int c = 0; c < 3; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Chapter " + std::to_string(c);
        chapter->m_reservedText.assign(static_cast<std::size_t>(254 + c), 'r');
        for (int f = 0; f < 4; ++f) {
            auto fact = test::MakeFact(std::string(static_cast<std::size_t>(65533 + f), 'q'),
                                       "answer " + std::to_string(f), f - 2);
            fact.m_example = f % 2 ? "picture.bmp" : "";
            fact.m_reservedTime = 0xFEDCBA98u;
            chapter->m_facts.push_back(std::move(fact));
        }
        book.m_chapters.push_back(std::move(chapter));
    }
}

// A book whose fact class index is past 0x7FFF, so its later facts carry the large tag.
void MakeLargeTagBook(MPT_Book& book) {
    book.Reset();
    for (int i = 0; i < 33000; ++i) {
        book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    }
    for (int f = 0; f < 3; ++f) {
        book.m_chapters.back()->m_facts.push_back(test::MakeFact("q", "a", f));
    }
}

struct GoodInput {
    const char* name;
    Bytes bytes;
};

std::vector<GoodInput> GoodInputs() {
    MPT_Book longText;
    MakeLongTextBook(longText);
    MPT_Book largeTag;
    MakeLargeTagBook(largeTag);
    const Bytes one = test::OneChapterBytes();
    return {
        {"new book", test::NewBookBytes()},
        {"one chapter, two facts", one},
        {"bytes after the last fact", test::Cat(one, {0x01, 0xFF, 0x00, 0x7F})},
        {"known class in the large form", Splice(one, 142, 2, {0xff, 0x7f, 0x03, 0, 0, 0x80})},
        {"class registered again",
         Splice(one, 142, 2, {0xff, 0xff, 0, 0, 8, 0, 'M', 'P', 'T', '_', 'F', 'a', 'c', 't'})},
        {"wide text of 300 units",
         Splice(test::NewBookBytes(), 8, 1,
                test::Cat({0xff, 0xfe, 0xff, 0xff, 0x2c, 0x01}, Bytes(600, 'w')))},
        {"wide text with a surrogate pair",
         Splice(test::NewBookBytes(), 8, 1,
                {0xff, 0xfe, 0xff, 0x04, 'h', 0x00, 0xe9, 0x00, 0x3d, 0xd8, 0x00, 0xde})},
        {"texts longer than the buffer", Write(longText)},
        {"large class tags", Write(largeTag)},
    };
}

TEST(ArchiveStream, GoodFilesReadTheSameThroughAnyBuffer) {
    for (const GoodInput& input : GoodInputs()) {
        SCOPED_TRACE(input.name);
        MPT_Book book;
        ReadError error;
        ASSERT_TRUE(test::ReadEveryWay(input.bytes, book, error))
            << error.what << " at " << error.offset;
    }
}

// The 160-byte file hands out indices 1 to 5; each limit stops it at another tag.
TEST(ArchiveStream, IndexLimitStopsAtTheSameTagThroughAnyBuffer) {
    for (std::uint32_t limit = 1; limit <= 6; ++limit) {
        SCOPED_TRACE(limit);
        MPT_Book book;
        ReadError error;
        EXPECT_EQ(test::ReadEveryWay(test::OneChapterBytes(), book, error, limit), limit == 6);
    }
}

// A source that gives `good` bytes and then fails, or ends early, as a file that cannot be
// read further or that became shorter since its size was taken.
class BrokenSource final : public ByteSource {
public:
    BrokenSource(const Bytes& bytes, std::size_t good, bool fails)
        : m_inner(std::span<const std::uint8_t>(bytes.data(), good), 5), m_fails(fails) {}
    std::ptrdiff_t Read(std::uint8_t* to, std::size_t n) override {
        const std::ptrdiff_t got = m_inner.Read(to, n);
        return got == 0 && m_fails ? -1 : got;
    }

private:
    SpanSource m_inner;
    bool m_fails;
};

TEST(ArchiveStream, SourceThatFailsOrEndsEarlyIsABadFile) {
    const Bytes whole = test::OneChapterBytes();
    struct Case {
        std::size_t good;
        bool fails;
        const char* what;
        std::uint64_t offset;
    };
    // The source hands out 5 bytes a read. A failure shows at the refill after the last good
    // byte; an early end at the first missing byte of the item that needs it.
    const Case cases[] = {
        {16, true, "cannot be read", 16},
        {100, true, "cannot be read", 100},
        {98, false, "ends too early", 98},    // the second letter of "Ch" (length at 97)
        {159, false, "ends too early", 156},  // the last fact's time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.good << (c.fails ? " then fails" : " then ends"));
        BrokenSource source(whole, c.good, c.fails);
        ByteReader reader(source, whole.size(), 16);
        ASSERT_TRUE(reader.ReadAhead());
        MPT_Book book;
        test::MakeOneChapterBook(book);
        ReadError error;
        EXPECT_FALSE(ReadBookFrom(reader, book, error));
        EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_EQ(FirstStoredDifference(book, MPT_Book()), "");
        EXPECT_TRUE(book.m_chapters.empty());
    }

    // A source that fails at once is found out before any item is read.
    BrokenSource source(whole, 0, true);
    ByteReader reader(source, whole.size(), 16);
    EXPECT_FALSE(reader.ReadAhead());
}

// Collects what it is given; refuses from the write numbered `refuseAt` on (0: never).
class CollectingSink final : public ByteSink {
public:
    explicit CollectingSink(std::size_t refuseAt = 0) : m_refuseAt(refuseAt) {}
    bool Write(std::span<const std::uint8_t> bytes) override {
        ++m_writes;
        if (m_refuseAt != 0 && m_writes >= m_refuseAt) {
            return false;
        }
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        m_largest = std::max(m_largest, bytes.size());
        return true;
    }
    Bytes m_bytes;
    std::size_t m_writes = 0;
    std::size_t m_largest = 0;

private:
    std::size_t m_refuseAt;
};

TEST(ArchiveStream, StreamedWritingGivesWriteBooksBytes) {
    MPT_Book oneChapter;
    test::MakeOneChapterBook(oneChapter);
    MPT_Book longText;
    MakeLongTextBook(longText);
    MPT_Book largeTag;
    MakeLargeTagBook(largeTag);
    const MPT_Book fresh;
    const std::pair<const char*, const MPT_Book*> books[] = {
        {"new book", &fresh},
        {"one chapter", &oneChapter},
        {"long texts", &longText},
        {"large tags", &largeTag},
    };
    for (const auto& [name, book] : books) {
        const Bytes expected = Write(*book);
        for (const std::size_t chunk : {1u, 2u, 7u, 64u, 4096u, 1u << 20}) {
            SCOPED_TRACE(testing::Message() << name << ", chunk " << chunk);
            CollectingSink sink;
            ASSERT_TRUE(WriteBookTo(*book, sink, chunk));
            EXPECT_EQ(sink.m_bytes, expected);
            // Only a text at least a chunk long goes to the sink in one larger piece.
            EXPECT_LE(sink.m_largest, std::max<std::size_t>(chunk, 70000));
            if (chunk >= 64 && expected.size() > 2 * chunk) {
                EXPECT_LT(sink.m_writes, expected.size() / (chunk / 2));
            }
        }
    }
}

TEST(ArchiveStream, StreamedWritingStopsAtTheFirstRefusal) {
    MPT_Book book;
    MakeLongTextBook(book);
    const Bytes whole = Write(book);
    for (const std::size_t refuseAt : {1u, 2u, 5u}) {
        SCOPED_TRACE(refuseAt);
        CollectingSink sink(refuseAt);
        EXPECT_FALSE(WriteBookTo(book, sink, 64));
        EXPECT_EQ(sink.m_writes, refuseAt);
        // What came before the refusal is the start of the file.
        ASSERT_LT(sink.m_bytes.size(), whole.size());
        EXPECT_EQ(
            sink.m_bytes,
            Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(sink.m_bytes.size())));
    }
}

}  // namespace
}  // namespace ovelle
