/*
 * Checks the checklist text export: how its path is built from the book path, the exact header and
 * chapter lines, and that writing replaces the file whole with CRLF line ends or fails with a
 * message.
 */
#include "textfiles/Checklist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"

namespace ovelle {
namespace {

// The last character before ".sdz" becomes "_" and the extension becomes ".txt". A two-byte last
// letter is replaced as one character, and an empty name still gives "_.txt".
TEST(Checklist, NameReplacesTheLastLetterAndExtension) {
    struct Case {
        std::string book;
        std::string checklist;
    } const cases[] = {
        {"/home/u/French.sdz", "/home/u/Frenc_.txt"},
        {"/home/u/Book.sdz", "/home/u/Boo_.txt"},
        {"/d/Caf\xc3\xa9.sdz", "/d/Caf_.txt"},  // the last letter is one character
        {"/d/\xc3\xa9.sdz", "/d/_.txt"},
        {"B.sdz", "_.txt"},
        {".sdz", "_.txt"},
        {"", "_.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChecklistPath(c.book), c.checklist) << c.book;
    }
}

// Chapter 1 has indent 1 and no facts, so its line shows 4 blanks before "Empty" and an empty
// count. Chapter 2's 70-character description is cut to 62 plus "...", and its prompt to 18 plus
// "...".
TEST(Checklist, HeaderThenOneLinePerChapter) {
    MPT_Book book;
    test::FillCapitalsBook(book);
    book.m_chapters[0]->m_mastered = 1;
    book.m_chapters[1]->m_indent = 1;
    book.m_chapters[2]->m_prompt = "What is the word for...?";
    book.m_chapters[2]->m_description = std::string(70, 'v');
    const std::string text = FormatChecklist(book, "Saturday, March 04, 2000  - 14:05");
    EXPECT_EQ(text,
              "Font Used in this Learning File: Tahoma\n\n"
              "Book Name: Capitals\n\n"
              "Date: Saturday, March 04, 2000  - 14:05\n\n"
              "Name: Sam Learner\n\n"
              "M\tS\tFacts\tU\tDescription\tPrompt\n\n"
              ">\t\t3\t\tEurope\t\n"
              "\t\t\t\t    Empty\t\n"
              "\t\t2\t\t" +
                  std::string(62, 'v') + "...\tWhat is the word f...\n");
}

// The 4000-byte file already there is replaced whole, and each LF is written as CRLF. A directory
// created at the path makes the open fail with the message shown.
TEST(Checklist, IsWrittenWholeOrNotAtAll) {
    test::TempDir dir;
    const std::string path = ChecklistPath(dir.File("Book.sdz"));
    test::WriteText(path, std::string(4000, 'o'));
    ASSERT_TRUE(WriteChecklist(path, "a\nb\n").Ok());
    EXPECT_EQ(test::ReadDiskText(path), "a\r\nb\r\n");
    const std::string blocked = dir.File("sub_.txt");
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    EXPECT_EQ(WriteChecklist(blocked, "a\n").message,
              "Unable to open file to contain the checklist file!");
    EXPECT_EQ(ChecklistFinishedMessage(path), "Finished!\n\nThe checklist is called:\n\n" + path);
}

}  // namespace
}  // namespace ovelle
