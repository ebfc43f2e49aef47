// Read errors and files that change while they are read, at a table of places: the text file
// reader and Ovelle.ini tell them from the end of the file and never hand on what came before
// as if it were the whole file. Temporary files of saves killed on the way are not left behind.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/OutsideFile.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::BytesOf;
using test::DirectoryEntries;
using test::ReadAllBytes;
using test::TempDir;
using test::TextOf;
using test::WriteAllBytes;

class ReadErrors : public testing::Test {
protected:
    ReadErrors() {
        Services services;
        services.fileFaults = &faults;
        InstallServices(services);
    }
    ~ReadErrors() override { InstallServices(Services{}); }

    test::InjectedFileFaults faults;
    TempDir dir;
};

// "one\r\ntwo\r\nthree\r\n": where a bad sector may lie.
struct Place {
    const char* name;
    std::uint64_t at;
};
const std::string kText = "one\r\ntwo\r\nthree\r\n";
const Place kPlaces[] = {
    {"first byte", 0},    {"a line end", 3},     {"between CR and LF", 4},
    {"inside a line", 6}, {"the last byte", 16},
};

std::vector<std::string> ReadAll(TextFileReader& reader) {
    std::vector<std::string> pieces;
    while (auto piece = reader.ReadPiece()) {
        pieces.push_back(*piece);
    }
    return pieces;
}

TEST_F(ReadErrors, TheTextFileReaderTellsAReadErrorFromTheEnd) {
    const std::string path = dir.File("t.txt");
    WriteAllBytes(path, BytesOf(kText));
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        faults.Clear();
        faults.FailReadAt(p.at, EIO);
        TextFileReader reader;
        ASSERT_TRUE(reader.Open(path));
        const std::vector<std::string> pieces = ReadAll(reader);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(reader.Error(), std::strerror(EIO));
        // Only whole lines that lie before the error, never the part of one cut by it.
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_TRUE(piece.ends_with('\n')) << piece;
            joined += piece;
        }
        EXPECT_TRUE(std::string("one\ntwo\nthree\n").starts_with(joined)) << joined;
        EXPECT_LE(joined.size(), p.at);
        EXPECT_FALSE(reader.ReadPiece().has_value()) << "an error stays an error";
    }
    // Without a fault the same file reads whole.
    faults.Clear();
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"one\n", "two\n", "three\n"}));
    EXPECT_FALSE(reader.Failed());
}

TEST_F(ReadErrors, AFileThatShrinksWhileItIsReadIsNotTakenForItsEnd) {
    const std::string path = dir.File("t.txt");
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        WriteAllBytes(path, BytesOf(kText));
        faults.Clear();
        faults.ShrinkAt(p.at);
        TextFileReader reader;
        ASSERT_TRUE(reader.Open(path));
        ReadAll(reader);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(reader.Error(), kFileChangedWhileRead);
    }
}

TEST_F(ReadErrors, TheReasonAFileCannotBeOpenedIsKept) {
    TextFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("none.txt")));
    EXPECT_EQ(reader.Error(), std::strerror(ENOENT));
    EXPECT_FALSE(reader.Open(dir.Path()));
    EXPECT_EQ(reader.Error(), std::strerror(EISDIR));
}

// The door every reader of outside files goes through (the readers' own rows are in
// tests/decks/OutsideReadersTest.cpp, whose program links them all).
TEST_F(ReadErrors, TheOneDoorTellsErrorsAndChangesFromTheEnd) {
    const std::string path = dir.File("t.txt");
    for (const bool shrink : {false, true}) {
        for (const Place& p : kPlaces) {
            SCOPED_TRACE(testing::Message() << p.name << (shrink ? ", shrinking" : ", EIO"));
            WriteAllBytes(path, BytesOf(kText));
            faults.Clear();
            if (shrink) {
                faults.ShrinkAt(p.at);
            } else {
                faults.FailReadAt(p.at, EIO);
            }
            OutsideFile file;
            ASSERT_EQ(file.Open(path), 0);
            std::string bytes;
            EXPECT_FALSE(file.ReadAll(bytes));
            EXPECT_EQ(file.ChangedWhileRead(), shrink);
        }
    }
    faults.Clear();
    WriteAllBytes(path, BytesOf(kText));
    OutsideFile file;
    ASSERT_EQ(file.Open(path), 0);
    std::string bytes;
    EXPECT_TRUE(file.ReadAll(bytes));
    EXPECT_EQ(bytes, kText);
}

TEST_F(ReadErrors, TheOneDoorRefusesWhatIsNoOrdinaryFileOrTooLarge) {
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteAllBytes(dir.File("t.txt"), BytesOf(kText));
    const struct {
        std::string path;
        std::uint64_t ceiling;
        int err;
    } cases[] = {
        {dir.File("none.txt"), OutsideFile::kNoCeiling, ENOENT},
        {dir.Path(), OutsideFile::kNoCeiling, EISDIR},
        {fifo, OutsideFile::kNoCeiling, ENODEV},  // without waiting for a writer
        {"/dev/null", OutsideFile::kNoCeiling, ENODEV},
        {dir.File("t.txt"), kText.size() - 1, EFBIG},
        {dir.File("t.txt"), kText.size(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        OutsideFile file;
        EXPECT_EQ(file.Open(c.path, c.ceiling), c.err);
        EXPECT_EQ(file.IsOpen(), c.err == 0);
    }
}

TEST_F(ReadErrors, OvelleIniWithAReadErrorIsNeitherReadInPartNorWrittenOver) {
    const std::string ini = dir.File("Ovelle.ini");
    const std::string text =
        "[LAST_FILE_USED]\r\nLAST_FILE_NAME=/books/Biology.sdz\r\n[LAST_FILE_TEST]\r\n"
        "PATH=/tests/\r\n";
    const Place places[] = {{"first byte", 0},
                            {"a line end", 16},
                            {"inside a value", 40},
                            {"the last byte", text.size() - 1}};
    for (const bool shrink : {false, true}) {
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << p.name << (shrink ? ", shrinking" : ", EIO"));
            WriteAllBytes(ini, BytesOf(text));
            faults.Clear();
            if (shrink) {
                faults.ShrinkAt(p.at);
            } else {
                faults.FailReadAt(p.at, EIO);
            }
            Profile profile(ini);
            // A value cut short would name another book: nothing is read at all.
            EXPECT_EQ(profile.Get("LAST_FILE_USED", "LAST_FILE_NAME"), "");
            // (A file that has shrunk reads as it now is the next time.)
            if (!shrink) {
                EXPECT_EQ(profile.Get("LAST_FILE_TEST", "PATH"), "");
                // The keys after the error would be lost by writing back what was read.
                EXPECT_FALSE(profile.Write("LAST_FILE_TEST", "FILE_NAME", "Q_x.txt"));
                EXPECT_FALSE(profile.Delete("LAST_FILE_USED", "LAST_FILE_NAME"));
                EXPECT_EQ(TextOf(ReadAllBytes(ini)), text);
            }
        }
    }
    faults.Clear();
    WriteAllBytes(ini, BytesOf(text));
    EXPECT_EQ(Profile(ini).Get("LAST_FILE_TEST", "PATH"), "/tests/");
}

TEST_F(ReadErrors, AnAppendIsWholeOrNotThere) {
    const std::string path = dir.File("cpl.txt");
    WriteAllBytes(path, BytesOf("header\r\n"));
    std::string why;
    bool opened = false;
    EXPECT_TRUE(AppendWholeText(path, "q\na\n\n", false, why, opened));
    EXPECT_EQ(TextOf(ReadAllBytes(path)), "header\r\nq\r\na\r\n\r\n");

    faults.Add(FileStep::Write, ENOSPC);
    EXPECT_FALSE(AppendWholeText(path, "q2\na2\n\n", false, why, opened));
    EXPECT_TRUE(opened);
    EXPECT_EQ(why, std::strerror(ENOSPC));
    EXPECT_EQ(TextOf(ReadAllBytes(path)), "header\r\nq\r\na\r\n\r\n");

    faults.Clear();
    EXPECT_FALSE(AppendWholeText(dir.File("none.txt"), "x\n", false, why, opened));
    EXPECT_FALSE(opened);
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_TRUE(AppendWholeText(dir.File("new.txt"), "x\n", true, why, opened));
    EXPECT_EQ(TextOf(ReadAllBytes(dir.File("new.txt"))), "x\r\n");
}

// A save killed while it writes, in a child process: at each point the target is the old
// file or the new one, and no temporary file is left behind.
TEST_F(ReadErrors, ASaveKilledOnTheWayLeavesNoTemporaryFile) {
    const std::string path = dir.File("book.sdz");
    const std::vector<std::uint8_t> old(3000, 'o');
    for (const FileStep step : {FileStep::Write, FileStep::Flush, FileStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteAllBytes(path, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faults.KillAt(step, 1);
            std::string why;
            const std::vector<std::uint8_t> fresh(5000, 'n');
            WriteFileAtomically(path, fresh, why);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(ReadAllBytes(path), old);
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
    }
}

// Left by a killed save of an older program, or on a file system without unnamed files.
TEST_F(ReadErrors, StaleTemporaryFilesOfTheSameFileAreRemoved) {
    const std::string path = dir.File("book.sdz");
    WriteAllBytes(path, BytesOf("old"));
    auto make = [this](const std::string& name, bool old) {
        WriteAllBytes(dir.File(name), BytesOf("left"));
        if (old) {
            utimbuf times{1000000000, 1000000000};
            utime(dir.File(name).c_str(), &times);
        }
    };
    make(".book.sdz.Ab12Cd", true);    // stale: removed
    make(".book.sdz.Zz99zz", false);   // newer than this program: may be another's, kept
    make(".book.sdz.InUse1", true);    // locked by a save still running: kept
    make(".other.sdz.Ab12Cd", true);   // another file's: kept
    make(".book.sdz.toolong7", true);  // not a temporary name: kept
    const int held = open(dir.File(".book.sdz.InUse1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // The lock is another process's when it is another open file description.
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("new"), why)) << why;
    close(held);
    EXPECT_EQ(DirectoryEntries(dir.Path()),
              (std::vector<std::string>{".book.sdz.InUse1", ".book.sdz.Zz99zz",
                                        ".book.sdz.toolong7", ".other.sdz.Ab12Cd", "book.sdz"}));
    EXPECT_EQ(TextOf(ReadAllBytes(path)), "new");
}

}  // namespace
}  // namespace ovelle
