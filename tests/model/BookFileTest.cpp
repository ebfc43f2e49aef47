/*
 * Checks the path-based SaveBookFile and LoadBookFile against real files in a temporary directory.
 * Saving must write exactly the bytes of WriteBook, and a failed save must keep the previous file.
 * Loading reports one of three results. Ok replaces the book. CannotOpen leaves the book
 * untouched. BadFile resets the book to its defaults, and every load keeps m_fileName.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/BookFile.h"
#include "tests/model/ExampleBooks.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::Bytes;

TEST(BookFile, SaveThenLoadGivesTheSameBook) {
    test::TempDir dir;
    const std::string path = dir.File("book.sdz");
    MPT_Book book;
    test::MakeOneChapterBook(book);
    std::string why;
    ASSERT_TRUE(SaveBookFile(path, book, why)) << why;
    EXPECT_EQ(test::ReadAllBytes(path), test::OneChapterBytes());

    MPT_Book loaded;
    loaded.m_fileName = "/elsewhere.sdz";
    ReadError error;
    ASSERT_EQ(LoadBookFile(path, loaded, error), LoadResult::Ok) << error.what;
    EXPECT_EQ(FirstStoredDifference(loaded, book), "");
    EXPECT_EQ(loaded.m_fileName, "/elsewhere.sdz");  // the callers set it

    // Saving over an existing file replaces it whole, and leaves nothing else behind.
    loaded.m_chapters.clear();
    ASSERT_TRUE(SaveBookFile(path, loaded, why)) << why;
    EXPECT_EQ(test::ReadAllBytes(path), test::NewBookBytes());
    EXPECT_EQ(test::DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
}

TEST(BookFile, LoadsALargeFileWhole) {
    test::TempDir dir;
    const std::string path = dir.File("large.sdz");
    MPT_Book book;
    // 20 chapters of 1000 facts with 300-byte answers make a file of more than six million bytes.
    for (int c = 0; c < 20; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        for (int f = 0; f < 1000; ++f) {
            chapter->m_facts.push_back(
                test::MakeFact("question number " + std::to_string(f), std::string(300, 'a')));
        }
        book.m_chapters.push_back(std::move(chapter));
    }
    Bytes bytes;
    WriteBook(book, bytes);
    test::WriteAllBytes(path, bytes);
    MPT_Book loaded;
    ReadError error;
    ASSERT_EQ(LoadBookFile(path, loaded, error), LoadResult::Ok) << error.what;
    EXPECT_EQ(FirstStoredDifference(loaded, book), "");
}

TEST(BookFile, WhatCannotBeOpenedLeavesTheBookAlone) {
    test::TempDir dir;
    const std::string fifo = dir.File("pipe.sdz");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The paths are a missing file, a directory, an empty path, a device and a FIFO. All of them
    // count as not opened, while an empty regular file counts as bad.
    const std::string paths[] = {dir.File("missing.sdz"), dir.Path(), "", "/dev/null", fifo};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        MPT_Book book;
        test::MakeOneChapterBook(book);
        ReadError error;
        EXPECT_EQ(LoadBookFile(path, book, error), LoadResult::CannotOpen);
        // The book keeps its one chapter, so nothing was reset.
        EXPECT_EQ(book.m_chapters.size(), 1u);
    }
}

TEST(BookFile, BadFileIsReportedAndTheBookReset) {
    test::TempDir dir;
    const std::string path = dir.File("bad.sdz");
    Bytes bytes = test::OneChapterBytes();
    // Cutting the one-chapter file at 150 ends it inside the second fact's data, which starts at
    // 144.
    bytes.resize(150);
    test::WriteAllBytes(path, bytes);
    MPT_Book book;
    test::MakeOneChapterBook(book);
    book.m_fileName = "/books/keep.sdz";
    ReadError error;
    EXPECT_EQ(LoadBookFile(path, book, error), LoadResult::BadFile);
    EXPECT_FALSE(error.what.empty());
    // The reported offset lies within the bytes that exist.
    EXPECT_LE(error.offset, 150u);
    EXPECT_EQ(FirstStoredDifference(book, MPT_Book()), "");
    EXPECT_EQ(book.m_fileName, "/books/keep.sdz");

    // An empty file is a bad learning file, not a missing one.
    test::WriteAllBytes(path, {});
    EXPECT_EQ(LoadBookFile(path, book, error), LoadResult::BadFile);
}

TEST(BookFile, SaveIntoAMissingDirectoryFails) {
    test::TempDir dir;
    MPT_Book book;
    std::string why;
    // Parent directories are not created.
    EXPECT_FALSE(SaveBookFile(dir.File("no/such/dir/book.sdz"), book, why));
    EXPECT_FALSE(why.empty());
}

TEST(BookFile, SaveThatFailsPartWayKeepsThePreviousFile) {
    test::TempDir dir;
    const std::string path = dir.File("book.sdz");
    test::WriteAllBytes(path, test::OneChapterBytes());

    MPT_Book big;
    auto chapter = std::make_unique<MPT_Chapter>();
    for (int i = 0; i < 2000; ++i) {
        chapter->m_facts.push_back(test::MakeFact(std::string(100, 'q'), std::string(100, 'a')));
    }
    big.m_chapters.push_back(std::move(chapter));

    std::string why;
    bool saved = true;
    {
        // The size limit lets the save fail part way through writing, not when the file is opened.
        test::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Active());
        saved = SaveBookFile(path, big, why);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(test::ReadAllBytes(path), test::OneChapterBytes());
    EXPECT_EQ(test::DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});

    // Without the limit the same save goes through.
    ASSERT_TRUE(SaveBookFile(path, big, why)) << why;
    MPT_Book loaded;
    ReadError error;
    ASSERT_EQ(LoadBookFile(path, loaded, error), LoadResult::Ok) << error.what;
    EXPECT_EQ(FirstStoredDifference(loaded, big), "");
}

}  // namespace
}  // namespace ovelle
