// Loading and storing learning files: companion names, the backup and CPL files, the
// remembered last file, and saves that fail without losing the previous file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/core/CplFile.h"
#include "activities/core/LoadStore.h"
#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/LoadStore.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/ServicesFixture.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TinyTmpfs.h"
#include "textfiles/FactText.h"
#include "textfiles/TextFileResult.h"

namespace ovelle {
namespace {

using test::BytesOf;
using test::DirectoryEntries;
using test::FileExists;
using test::ReadAllBytes;
using test::WriteAllBytes;

using Bytes = std::vector<std::uint8_t>;

// A book with two chapters; `logged` is stored in every fact's m_cplLogged.
void MakeBook(MPT_Book& book, std::uint8_t logged, const std::string& owner = "Ann Owner") {
    book.Reset();
    book.m_owner = owner;
    book.m_bookName = "Biology";
    book.m_colorCue = 0x0000A0FF;
    for (int c = 0; c < 2; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Chapter " + std::to_string(c);
        for (int f = 0; f < 3; ++f) {
            MPT_Fact fact;
            fact.m_question = "Q" + std::to_string(f);
            fact.m_answer = "A" + std::to_string(f);
            fact.m_cplLogged = logged;
            fact.m_cplCount = 2;
            chapter->m_facts.push_back(std::move(fact));
        }
        book.m_chapters.push_back(std::move(chapter));
    }
}

Bytes BookBytes(const MPT_Book& book) {
    Bytes out;
    WriteBook(book, out);
    return out;
}

class LoadStoreTest : public test::ServicesFixture {
protected:
    std::string LastFile() const { return profile->Get(kLastFileSection, kLastFileKey); }
    void SetLastFile(const std::string& name) {
        profile->Write(kLastFileSection, kLastFileKey, name);
    }
    static std::string UnableToOpen(const std::string& name) {
        return "Unable to open the file:\n\n" + name +
               "\n\nPerhaps you moved it to a different directory or renamed it?";
    }
};

// Companions sit beside the learning file and are never the file itself nor a neighbour
// that only shares part of its name.
TEST(CompanionFileNameTest, SdzNamesSwapTheExtensionOthersAppendOne) {
    struct Case {
        const char* file;
        const char* ext;
        const char* expected;
    };
    const Case cases[] = {
        {"/books/BIOLOGY.sdz", "bak", "/books/BIOLOGY.bak"},
        {"/books/BIOLOGY.sdz", "txt", "/books/BIOLOGY.txt"},
        {"/books/UPPER.SDZ", "bak", "/books/UPPER.bak"},
        {"/books/mixed.sDz", "txt", "/books/mixed.txt"},
        {"/books/.sdz", "bak", "/books/.bak"},
        {"/books/book.txt", "txt", "/books/book.txt.txt"},  // not the file itself
        {"/books/book.bak", "bak", "/books/book.bak.bak"},
        {"/books/notes", "bak", "/books/notes.bak"},  // not the neighbour "nobak"
        {"/books/notes", "txt", "/books/notes.txt"},
        {"/books/mysdz", "bak", "/books/mysdz.bak"},  // "sdz" without a dot is no extension
        {"/books.sdz/book", "bak", "/books.sdz/book.bak"},
        {"/books/book.sdz.old", "txt", "/books/book.sdz.old.txt"},
        {"/books/book.sdz", "sdz", "/books/book.sdz.sdz"},
        {"abc", "bak", "abc.bak"},
        {"a", "txt", "a.txt"},
        {"", "txt", ""},
    };
    for (const Case& c : cases) {
        const std::string companion = CompanionFileName(c.file, c.ext);
        EXPECT_EQ(companion, c.expected) << c.file << " + " << c.ext;
        if (c.file[0] != '\0') {
            EXPECT_NE(companion, c.file);
        }
    }
}

// A load of a file whose name does not end in "sdz" leaves the file itself as it was.
TEST_F(LoadStoreTest, LoadOfAFileNamedLikeItsCompanionKeepsIt) {
    MPT_Book stored;
    MakeBook(stored, 1);
    const Bytes original = BookBytes(stored);
    for (const char* name : {"book.txt", "book.bak", "notes"}) {
        SCOPED_TRACE(name);
        const std::string file = dir.File(name);
        WriteAllBytes(file, original);
        ASSERT_EQ(LoadStore(file, "Load"), 1);
        EXPECT_EQ(ReadAllBytes(file), original);
        EXPECT_TRUE(FileExists(file + ".bak"));
        EXPECT_TRUE(FileExists(file + ".txt"));
    }
    EXPECT_FALSE(FileExists(dir.File("nobak")));
    EXPECT_FALSE(FileExists(dir.File("notxt")));
}

TEST(LearningFileNameTest, ExtensionAfterTheLastDotOfTheFileName) {
    struct Case {
        const char* path;
        bool ignoringCase;
        bool exact;
    };
    const Case cases[] = {
        {"/b/BOOK.sdz", true, true},       {"/b/BOOK.SDZ", true, false},
        {"/b/book.Sdz", true, false},      {"/b/BOOK.TXT", false, false},
        {"/b/book.sdz.txt", false, false}, {"/b/book.txt.sdz", true, true},
        {"/b/book", false, false},         {"/b.sdz/book", false, false},
        {"/b/book.sdzx", false, false},    {"/b/book.", false, false},
        {"/b/.sdz", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasLearningFileExtension(c.path, true), c.ignoringCase) << c.path;
        EXPECT_EQ(HasLearningFileExtension(c.path, false), c.exact) << c.path;
    }
}

TEST_F(LoadStoreTest, LearningFileDialogOffersSdzFiles) {
    for (bool save : {false, true}) {
        const FileDialogRequest request = LearningFileDialog(save);
        EXPECT_EQ(request.save, save);
        EXPECT_EQ(request.filter, "Ovelle (*.sdz)|*.sdz||");
        EXPECT_EQ(request.initialName, "*.sdz");
        EXPECT_EQ(request.defaultExt, "sdz");
    }
}

TEST_F(LoadStoreTest, LoadFillsTheBookAndWritesBackupAndCplFile) {
    MPT_Book stored;
    MakeBook(stored, 1);
    const std::string file = dir.File("BIOLOGY.sdz");
    const Bytes original = BookBytes(stored);
    WriteAllBytes(file, original);
    SetLastFile("/elsewhere/other.sdz");
    theBook.m_fileName = "/kept/name.sdz";

    ASSERT_EQ(LoadStore(file, "Load"), 1);

    EXPECT_EQ(theBook.m_owner, "Ann Owner");
    ASSERT_EQ(theBook.m_chapters.size(), 2u);
    EXPECT_EQ(theBook.m_chapters[1]->m_facts[2].m_cplLogged, 0);
    // The callers name the book; loading alone does not change the remembered file.
    EXPECT_EQ(theBook.m_fileName, "/kept/name.sdz");
    EXPECT_EQ(LastFile(), "/elsewhere/other.sdz");

    // The backup is the book as read: the same file, except that no fact is marked logged.
    MPT_Book unlogged;
    MakeBook(unlogged, 0);
    const Bytes backup = ReadAllBytes(dir.File("BIOLOGY.bak"));
    EXPECT_EQ(backup, BookBytes(unlogged));
    EXPECT_NE(backup, original);
    EXPECT_EQ(ReadAllBytes(dir.File("BIOLOGY.txt")),
              BytesOf("CPL Chapter using Fontname: Arial\r\n"));
    EXPECT_EQ(ReadAllBytes(file), original);
}

TEST_F(LoadStoreTest, EveryLoadStartsTheCplFileAnew) {
    MPT_Book stored;
    MakeBook(stored, 0);
    stored.m_fontFace = "Courier New";
    const std::string file = dir.File("book.sdz");
    WriteAllBytes(file, BookBytes(stored));
    WriteAllBytes(dir.File("book.txt"), BytesOf("old wrong facts\r\nmore\r\n"));
    WriteAllBytes(dir.File("book.bak"), BytesOf("an old backup"));

    ASSERT_EQ(LoadStore(file, "Load"), 1);

    EXPECT_EQ(ReadAllBytes(dir.File("book.txt")),
              BytesOf("CPL Chapter using Fontname: Courier New\r\n"));
    EXPECT_EQ(ReadAllBytes(dir.File("book.bak")), BookBytes(stored));
}

TEST_F(LoadStoreTest, MissingFileIsForgottenAndTold) {
    const std::string file = dir.File("gone.sdz");
    SetLastFile(file);
    theBook.m_owner = "untouched";
    dialogs.ExpectMessage(UnableToOpen(file));

    EXPECT_EQ(LoadStore(file, "Load"), 0);

    EXPECT_EQ(LastFile(), "");
    EXPECT_EQ(theBook.m_owner, "untouched");
    EXPECT_FALSE(FileExists(dir.File("gone.bak")));
    EXPECT_FALSE(FileExists(dir.File("gone.txt")));
}

TEST_F(LoadStoreTest, UnreadableFileIsToldByNameAndLeavesAnEmptyBook) {
    const std::string file = dir.File("notes.sdz");
    WriteAllBytes(file, BytesOf("This is a shopping list, not a book.\r\n"));
    SetLastFile(file);
    MakeBook(theBook, 0);
    dialogs.ExpectMessageStartingWith("I cannot read the file:\n\n" + file +
                                      "\n\nIt is not a readable Ovelle learning file (");

    EXPECT_EQ(LoadStore(file, "Load"), 0);

    EXPECT_EQ(FirstStoredDifference(theBook, MPT_Book()), "");
    EXPECT_TRUE(theBook.m_chapters.empty());
    // The file exists; only its contents are wrong, so it stays remembered.
    EXPECT_EQ(LastFile(), file);
    EXPECT_FALSE(FileExists(dir.File("notes.bak")));
    EXPECT_FALSE(FileExists(dir.File("notes.txt")));
}

TEST_F(LoadStoreTest, CompanionFilesThatCannotBeMadeAreToldButTheLoadSucceeds) {
    struct Case {
        const char* blocked;  // made a directory, so no file of that name can be written
        const char* message;
        const char* written;
    };
    const Case cases[] = {
        {"book.bak", "Unable to open the file for the automatic backup!\n\n(Is a directory)",
         "book.txt"},
        {"book.txt", "Unable to open the file for the automatic CPL file!\n\n(Is a directory)",
         "book.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        test::TempDir here;
        MPT_Book stored;
        MakeBook(stored, 0);
        const std::string file = here.File("book.sdz");
        WriteAllBytes(file, BookBytes(stored));
        std::filesystem::create_directory(here.File(c.blocked));
        dialogs.ExpectMessage(c.message);

        EXPECT_EQ(LoadStore(file, "Load"), 1);

        EXPECT_EQ(theBook.m_owner, "Ann Owner");
        EXPECT_TRUE(FileExists(here.File(c.written)));
        EXPECT_TRUE(dialogs.AllUsed());
    }
}

TEST_F(LoadStoreTest, StoreWritesTheBookAndNoBackup) {
    MakeBook(theBook, 0);
    const std::string file = dir.File("saved.sdz");
    SetLastFile("/some/where.sdz");

    ASSERT_EQ(LoadStore(file, "Store"), 1);

    EXPECT_EQ(ReadAllBytes(file), BookBytes(theBook));
    EXPECT_FALSE(FileExists(dir.File("saved.bak")));
    EXPECT_FALSE(FileExists(dir.File("saved.txt")));
    EXPECT_EQ(LastFile(), "/some/where.sdz");
}

TEST_F(LoadStoreTest, StoreThatCannotCreateTheFileForgetsItAndTells) {
    std::filesystem::create_directory(dir.File("folder.sdz"));
    const std::string cases[] = {
        dir.File("no-such-dir/book.sdz"),
        dir.File("folder.sdz"),
        "",
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        MakeBook(theBook, 0);
        SetLastFile(dir.File("last.sdz"));
        dialogs.ExpectMessage(UnableToOpen(file));

        EXPECT_EQ(LoadStore(file, "Store"), 0);

        EXPECT_EQ(LastFile(), "");
        EXPECT_TRUE(dialogs.AllUsed());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.sdz")));
}

TEST_F(LoadStoreTest, SaveFailingPartWayKeepsThePreviousFileWhole) {
    test::TempDir books;
    const std::string file = books.File("keep.sdz");
    MPT_Book previous;
    MakeBook(previous, 0, "Previous Owner");
    const Bytes before = BookBytes(previous);
    WriteAllBytes(file, before);
    SetLastFile(file);

    MakeBook(theBook, 0, "New Owner");
    theBook.m_overview = std::string(200000, 'x');  // far beyond the limit below
    ASSERT_GT(BookBytes(theBook).size(), 8192u);
    dialogs.ExpectMessageStartingWith("I could not save the file:\n\n" + file + "\n\n");
    int result = -1;
    {
        test::FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Active());
        result = LoadStore(file, "Store");
    }

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAllBytes(file), before);
    EXPECT_NE(dialogs.Shown().back().find("The previous version of the file is unchanged."),
              std::string::npos);
    // The file could be opened; only the write failed, so it stays remembered.
    EXPECT_EQ(LastFile(), file);
    // Nothing is left beside it.
    EXPECT_EQ(DirectoryEntries(books.Path()), std::vector<std::string>{"keep.sdz"});
}

// A folder that refuses new files (injected: root is never refused) while the files in it may
// be written: the backup and then the book are rewritten where they are, without a message.
TEST_F(LoadStoreTest, FolderRefusingNewFilesGetsBackupAndBookWrittenInPlace) {
    MPT_Book stored;
    MakeBook(stored, 1);
    const std::string file = dir.File("book.sdz");
    WriteAllBytes(file, BookBytes(stored));
    WriteAllBytes(dir.File("book.bak"), BytesOf("an old backup"));
    WriteAllBytes(dir.File("book.txt"), BytesOf("old CPL lines\r\n"));
    fileFaults.Add(FileStep::CreateTemporary, EACCES);

    ASSERT_EQ(LoadStore(file, "Load"), 1);
    MPT_Book unlogged;
    MakeBook(unlogged, 0);
    EXPECT_EQ(ReadAllBytes(dir.File("book.bak")), BookBytes(unlogged));

    theBook.m_owner = "Changed Owner";
    EXPECT_EQ(LoadStore(file, "Store"), 1);
    EXPECT_EQ(ReadAllBytes(file), BookBytes(theBook));
    EXPECT_TRUE(dialogs.Shown().empty());

    // Neither way: the message names the file and the reason; the file stays whole.
    const Bytes before = ReadAllBytes(file);
    fileFaults.Add(FileStep::OpenInPlace, EACCES);
    theBook.m_owner = "Lost?";
    dialogs.ExpectMessage("I could not save the file:\n\n" + file +
                          "\n\n(the folder is read-only)\n\nThe previous version of the file is "
                          "unchanged.");
    EXPECT_EQ(LoadStore(file, "Store"), 0);
    EXPECT_EQ(ReadAllBytes(file), before);
}

// A book on a read-only file system (a CD, a share mounted read-only; root is refused there
// too): opening it names the true reason the backup and CPL file cannot be written, and a save
// says the folder is read-only, keeps the file whole and keeps it as the last file used.
TEST_F(LoadStoreTest, BookInAReadOnlyFolderIsToldSoAndStaysRemembered) {
    test::TinyTmpfs disk;
    if (!disk.Active()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    MPT_Book stored;
    MakeBook(stored, 0);
    const std::string file = disk.File("book.sdz");
    WriteAllBytes(file, BookBytes(stored));
    ASSERT_TRUE(disk.MakeReadOnly());
    SetLastFile(file);
    dialogs.ExpectMessage(
        "Unable to open the file for the automatic backup!\n\n(the folder is read-only)");
    dialogs.ExpectMessage(std::string(kCplFileFailed) + "\n\n(the folder is read-only)");

    ASSERT_EQ(LoadStore(file, "Load"), 1);
    EXPECT_EQ(theBook.m_owner, "Ann Owner");

    theBook.m_owner = "Changed Owner";
    dialogs.ExpectMessage("I could not save the file:\n\n" + file +
                          "\n\n(the folder is read-only)\n\nThe previous version of the file is "
                          "unchanged.");
    EXPECT_EQ(LoadStore(file, "Store"), 0);
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_EQ(ReadAllBytes(file), BookBytes(stored));
    EXPECT_EQ(LastFile(), file);
}

TEST_F(LoadStoreTest, OtherModesDoNothing) {
    MakeBook(theBook, 0);
    const std::string file = dir.File("book.sdz");
    for (const char* mode : {"", "load", "STORE", "Save"}) {
        EXPECT_EQ(LoadStore(file, mode), 0) << mode;
    }
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(theBook.m_owner, "Ann Owner");
}

// Opening a book starts its CPL file whole or not at all: on a full disk the file keeps what
// it held rather than being left empty without its header line.
TEST(CplFileStart, OnAFullDiskKeepsWhatTheFileHeld) {
    test::TinyTmpfs disk;
    if (!disk.Active()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    const std::string book = disk.File("book.sdz");
    const std::string cpl = CompanionFileName(book, "txt");
    const std::string earlier = "CPL Chapter using Fontname: Arial\r\nq\r\na\r\n\r\n";
    test::WriteAllBytes(cpl, BytesOf(earlier));
    disk.Fill();
    std::string why;
    EXPECT_FALSE(StartCplFile(book, "Arial", why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(ReadAllBytes(cpl), BytesOf(earlier)) << "never emptied without its header";
    disk.Unfill();
    EXPECT_TRUE(StartCplFile(book, "Arial", why)) << why;
    EXPECT_EQ(ReadAllBytes(cpl), BytesOf("CPL Chapter using Fontname: Arial\r\n"));
}

// Starting the CPL file anew never loses the wrong answers it held: they are kept as its
// previous generation, which the chapter list's Import reads as a chapter.
TEST_F(LoadStoreTest, CplFileWithFactsIsKeptAsThePreviousGeneration) {
    const std::string kHeader = "CPL Chapter using Fontname: Arial\r\n";
    const std::string kWrong = kHeader + "Capital of Spain?\r\nMadrid\r\n\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> cpl;       // none: no CPL file yet
        std::optional<std::string> previous;  // an older previous generation
        std::optional<std::string> expected;  // the previous generation afterwards
    };
    const Case cases[] = {
        {"no CPL file", std::nullopt, std::nullopt, std::nullopt},
        {"header only", kHeader, std::nullopt, std::nullopt},
        {"header only keeps the older one", kHeader, "older", "older"},
        {"header and blank lines", kHeader + "\r\n \r\n", std::nullopt, std::nullopt},
        {"wrong answers", kWrong, std::nullopt, kWrong},
        {"wrong answers replace the older one", kWrong, "older", kWrong},
        {"no line break after the header", "CPL Chapter using Fontname: Arial", std::nullopt,
         std::nullopt},
    };
    MPT_Book stored;
    MakeBook(stored, 0);
    stored.m_fontFace = "Arial";
    const std::string file = dir.File("Spanish words.sdz");
    const std::string cpl = dir.File("Spanish words.txt");
    const std::string previous = dir.File("Spanish words (previous CPL).txt");
    EXPECT_EQ(PreviousCplFileName(file), previous);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAllBytes(file, BookBytes(stored));
        std::filesystem::remove(cpl);
        std::filesystem::remove(previous);
        if (c.cpl) {
            WriteAllBytes(cpl, BytesOf(*c.cpl));
        }
        if (c.previous) {
            WriteAllBytes(previous, BytesOf(*c.previous));
        }
        ASSERT_EQ(LoadStore(file, "Load"), 1);
        EXPECT_EQ(ReadAllBytes(cpl), BytesOf(kHeader)) << "the CPL file starts anew";
        ASSERT_EQ(FileExists(previous), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(ReadAllBytes(previous), BytesOf(*c.expected));
        }
        // The book, its backup, its CPL file and any previous generation; no temporary file.
        const auto entries = DirectoryEntries(dir.Path());
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& e) { return e.starts_with("Spanish"); }),
                  c.expected ? 4 : 3);
    }
    // Loaded twice, the wrong answers are still there the second time; Import reads them.
    WriteAllBytes(cpl, BytesOf(kWrong));
    ASSERT_EQ(LoadStore(file, "Load"), 1);
    ASSERT_EQ(LoadStore(file, "Load"), 1);
    std::unique_ptr<MPT_Chapter> chapter;
    ASSERT_TRUE(ImportChapterFile(previous, chapter).Ok());
    EXPECT_EQ(chapter->m_description, "CPL Chapter using Fontname: Arial");
    ASSERT_EQ(chapter->m_facts.size(), 1u);
    EXPECT_EQ(chapter->m_facts[0].m_answer, "Madrid");
}

// When the previous generation cannot be written, the CPL file keeps its wrong answers.
TEST(CplFileStart, OnAFullDiskTheWrongAnswersStayInTheCplFile) {
    test::TinyTmpfs disk;
    if (!disk.Active()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    const std::string book = disk.File("book.sdz");
    const std::string cpl = CompanionFileName(book, "txt");
    const std::string earlier = "CPL Chapter using Fontname: Arial\r\nq\r\na\r\n\r\n";
    test::WriteAllBytes(cpl, BytesOf(earlier));
    disk.Fill();
    std::string why;
    EXPECT_FALSE(StartCplFile(book, "Arial", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadAllBytes(cpl), BytesOf(earlier));
    EXPECT_FALSE(FileExists(PreviousCplFileName(book)));
    disk.Unfill();
    EXPECT_TRUE(StartCplFile(book, "Arial", why)) << why;
    EXPECT_EQ(ReadAllBytes(PreviousCplFileName(book)), BytesOf(earlier));
}

}  // namespace
}  // namespace ovelle
