// The installed sample book is learned from the user's own copy: made once, whole, never
// written over, and only for books in the installed folder.

#include "model/InstalledBooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/core/TempDir.h"
#include "tests/support/core/TinyTmpfs.h"

namespace ovelle {
namespace {

namespace fs = std::filesystem;
using test::BytesOf;
using test::DirectoryEntries;
using test::FileExists;
using test::ReadAllBytes;
using test::WriteAllBytes;

// PREFIX/bin/ovelle beside PREFIX/share/ovelle/ holding a book and its multimedia folder.
class InstalledBooksTest : public ::testing::Test {
protected:
    InstalledBooksTest() {
        fs::create_directories(dir.File("usr/bin"));
        fs::create_directories(dir.File("usr/share/ovelle/media"));
        WriteAllBytes(installed + "sample.sdz", BytesOf("the book"));
        WriteAllBytes(installed + "media/triangle.bmp", BytesOf("BM picture"));
        fs::permissions(installed + "sample.sdz",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    test::TempDir dir;
    const std::string installed = dir.File("usr/share/ovelle/");
    const std::string own = dir.File("home/data/ovelle/sample/");
};

TEST_F(InstalledBooksTest, TheInstalledFolderIsFoundBesideTheProgram) {
    EXPECT_EQ(InstalledBooksDir(dir.File("usr/bin/ovelle")), installed);
    EXPECT_EQ(InstalledBooksDir(dir.File("build/app/ovelle")), "") << "run where it was built";
}

TEST_F(InstalledBooksTest, TheFirstOpeningCopiesTheBookWithItsMediaAndLaterOnesKeepTheCopy) {
    std::string why;
    const std::string copy = OwnCopyOfInstalledBook(installed + "sample.sdz", installed, own, why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(copy, own + "sample.sdz");
    EXPECT_EQ(ReadAllBytes(copy), BytesOf("the book"));
    EXPECT_EQ(ReadAllBytes(own + "media/triangle.bmp"), BytesOf("BM picture"));
    // The copy is the learner's to change, even though the installed file may not be written.
    EXPECT_TRUE((fs::status(copy).permissions() & fs::perms::owner_write) != fs::perms::none);

    // The learner's progress is in the copy, and the pictures may be the learner's own too: a
    // later opening, by another name for the same file, keeps them.
    WriteAllBytes(copy, BytesOf("the book, learned"));
    WriteAllBytes(own + "media/triangle.bmp", BytesOf("BM the learner's picture"));
    EXPECT_EQ(
        OwnCopyOfInstalledBook(dir.File("usr/bin/../share/ovelle/sample.sdz"), installed, own, why),
        copy);
    EXPECT_EQ(ReadAllBytes(copy), BytesOf("the book, learned"));
    EXPECT_EQ(ReadAllBytes(own + "media/triangle.bmp"), BytesOf("BM the learner's picture"));
    EXPECT_EQ(DirectoryEntries(installed), (std::vector<std::string>{"media", "sample.sdz"}))
        << "nothing is written into the installed folder";
}

TEST_F(InstalledBooksTest, OtherBooksOpenWhereTheyAre) {
    fs::create_directories(dir.File("books"));
    WriteAllBytes(dir.File("books/mine.sdz"), BytesOf("mine"));
    fs::create_directories(installed + "more");
    WriteAllBytes(installed + "more/deeper.sdz", BytesOf("deeper"));
    const std::string cases[] = {
        dir.File("books/mine.sdz"),
        installed + "more/deeper.sdz",  // only books in the installed folder itself
        installed + "missing.sdz",
        "",
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        std::string why;
        EXPECT_EQ(OwnCopyOfInstalledBook(file, installed, own, why), file);
        EXPECT_EQ(why, "");
    }
    EXPECT_FALSE(FileExists(own)) << "no copy made";
    // Installed under the user's own data folder (a prefix of ~/.local): nothing to copy.
    std::string why;
    EXPECT_EQ(
        OwnCopyOfInstalledBook(installed + "sample.sdz", installed, installed + "sample/", why),
        installed + "sample.sdz");
    EXPECT_FALSE(FileExists(installed + "sample"));
}

// A full disk: the message's reason, the installed book opened instead, and no cut-off copy
// that a later opening would take for the learner's own.
TEST_F(InstalledBooksTest, ACopyThatCannotBeMadeIsToldAndLeavesNoPartOfTheBook) {
    test::TinyTmpfs disk;
    if (!disk.Active()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    WriteAllBytes(installed + "sample.sdz", std::vector<std::uint8_t>(256 * 1024, 'b'));
    const std::string mine = disk.File("sample/");
    std::string why;
    EXPECT_EQ(OwnCopyOfInstalledBook(installed + "sample.sdz", installed, mine, why),
              installed + "sample.sdz");
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(DirectoryEntries(mine), std::vector<std::string>{"media"})
        << "neither the book nor a piece of it";
}

}  // namespace
}  // namespace ovelle
