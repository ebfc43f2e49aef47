/*
 * Checks the file-backed loader and saver against the in-memory ReadBook and WriteBook, using
 * buffer and chunk sizes small enough to split every item. LoadBookFileBuffered must return the
 * same result, error text, error offset and book as ReadBook for good files and for every
 * truncation of one. SaveBookFileChunked must write exactly the bytes of WriteBook. It must
 * replace any existing file whole, leave no other entry in the directory, and keep the old file
 * when a write fails.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/BookFile.h"
#include "model/BookFileDetail.h"
#include "tests/model/ExampleBooks.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::Bytes;

Bytes Write(const MPT_Book& book) {
    Bytes out;
    WriteBook(book, out);
    return out;
}

// Texts longer than a small buffer in every length form, and one longer than the default
// buffer when `huge`.
void MakeLongTextBook(MPT_Book& book, bool huge) {
    book.Reset();
    // The huge journal is longer than two load buffers, so a single string has to be put together
    // from several reads. The 70000-byte journal needs the seven-byte length prefix, and the
    // 300-byte owner needs the three-byte prefix.
    book.m_journal.assign(huge ? 2 * kLoadBufferBytes + 3 : 70000, 'j');
    book.m_journal.back() = 'J';
    book.m_owner.assign(300, 'o');
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "Chapter";
    for (int f = 0; f < 50; ++f) {
        // Question lengths step by 37 up to 1813, so they cross the 255 boundary between the
        // one-byte and three-byte length forms.
        chapter->m_facts.push_back(test::MakeFact(
            std::string(static_cast<std::size_t>(f * 37), 'q'), "answer " + std::to_string(f), f));
    }
    book.m_chapters.push_back(std::move(chapter));
}

// Loads `bytes` from a file through each buffer size and expects what the in-memory reader
// gives: the same result, error and offset, and the same book.
void ExpectLoadsLikeReadBook(const test::TempDir& dir, const Bytes& bytes) {
    MPT_Book expected;
    ReadError expectedError;
    const bool good = ReadBook(bytes, expected, expectedError);
    const std::string path = dir.File("book.sdz");
    test::WriteAllBytes(path, bytes);
    // A one-byte buffer makes every prefix, count and tag straddle reads; 7 splits the multi-byte
    // forms at odd places.
    for (const std::size_t buffer : {1u, 7u, 4096u}) {
        SCOPED_TRACE(testing::Message() << "buffer " << buffer);
        MPT_Book book;
        // The book starts out full, so that a failed load can be seen resetting it, and the
        // filename is checked to survive.
        test::MakeOneChapterBook(book);
        book.m_fileName = "/books/keep.sdz";
        ReadError error;
        EXPECT_EQ(LoadBookFileBuffered(path, book, error, buffer),
                  good ? LoadResult::Ok : LoadResult::BadFile);
        EXPECT_EQ(error.what, expectedError.what);
        EXPECT_EQ(error.offset, expectedError.offset);
        EXPECT_EQ(FirstStoredDifference(book, expected), "");
        EXPECT_EQ(book.m_fileName, "/books/keep.sdz");
    }
}

TEST(BookFileStream, LoadThroughSmallBuffersIsLikeReadingFromMemory) {
    test::TempDir dir;
    MPT_Book longText;
    MakeLongTextBook(longText, false);
    const Bytes one = test::OneChapterBytes();
    for (const Bytes& bytes : {test::NewBookBytes(), one, Write(longText)}) {
        SCOPED_TRACE(bytes.size());
        ExpectLoadsLikeReadBook(dir, bytes);
    }
    // Every truncation is tested, from the empty file up to one byte short of the full one, so
    // each item is cut at every position.
    for (std::size_t cut = 0; cut < one.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        ExpectLoadsLikeReadBook(dir,
                                Bytes(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
}

TEST(BookFileStream, TextLongerThanTheLoadBufferLoads) {
    test::TempDir dir;
    const std::string path = dir.File("book.sdz");
    MPT_Book book;
    MakeLongTextBook(book, true);
    test::WriteAllBytes(path, Write(book));
    MPT_Book loaded;
    ReadError error;
    ASSERT_EQ(LoadBookFile(path, loaded, error), LoadResult::Ok) << error.what;
    EXPECT_EQ(FirstStoredDifference(loaded, book), "");
}

TEST(BookFileStream, StreamedSaveWritesWriteBooksBytes) {
    MPT_Book oneChapter;
    test::MakeOneChapterBook(oneChapter);
    MPT_Book longText;
    MakeLongTextBook(longText, true);
    for (const MPT_Book* book : {&oneChapter, &longText}) {
        const Bytes expected = Write(*book);
        for (const std::size_t chunk : {7u, 4096u, static_cast<unsigned>(kSaveChunkBytes)}) {
            SCOPED_TRACE(testing::Message() << expected.size() << " bytes, chunk " << chunk);
            test::TempDir dir;
            const std::string path = dir.File("book.sdz");
            // The old file is five bytes that no book would write, so any of them left behind
            // shows up in the comparison.
            test::WriteAllBytes(path, Bytes(5, 0xEE));
            std::string why;
            ASSERT_TRUE(SaveBookFileChunked(path, *book, why, chunk)) << why;
            EXPECT_EQ(test::ReadAllBytes(path), expected);
            // A single entry means nothing else, such as a partly written file, is left in the
            // directory.
            EXPECT_EQ(test::DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
        }
    }
}

TEST(BookFileStream, FailedStreamedSaveKeepsThePreviousFile) {
    MPT_Book big;
    auto chapter = std::make_unique<MPT_Chapter>();
    for (int i = 0; i < 2000; ++i) {
        chapter->m_facts.push_back(test::MakeFact(std::string(100, 'q'), std::string(100, 'a')));
    }
    big.m_chapters.push_back(std::move(chapter));
    // Small chunks fail after many good writes; the default chunk fails within its one write.
    for (const std::size_t chunk : {4096u, static_cast<unsigned>(kSaveChunkBytes)}) {
        SCOPED_TRACE(chunk);
        test::TempDir dir;
        const std::string path = dir.File("book.sdz");
        test::WriteAllBytes(path, test::OneChapterBytes());
        std::string why;
        bool saved = true;
        {
            // 64 KiB is well below the book's size, because 2000 facts with 200 bytes of text each
            // come to over 400,000 bytes. The limit lasts only for this block.
            test::FileSizeLimit limit(64 * 1024);
            ASSERT_TRUE(limit.Active());
            saved = SaveBookFileChunked(path, big, why, chunk);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(why, std::strerror(EFBIG));
        EXPECT_EQ(test::ReadAllBytes(path), test::OneChapterBytes());
        EXPECT_EQ(test::DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
    }
}

}  // namespace
}  // namespace ovelle
