// Saves cut off and files that claim too much: an in-place save killed at any point leaves a
// book to open (the damaged file says so and offers its backup), a learning file whose one
// text claims 2 GB is refused before memory is taken for it, and the load's CPL file is
// started whole or not at all on a full disk.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/BookFile.h"
#include "model/BookFileDetail.h"
#include "model/LoadStore.h"
#include "platform/Profile.h"
#include "tests/support/core/PeakMemory.h"
#include "tests/support/core/ServicesFixture.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TinyTmpfs.h"

namespace ovelle {
namespace {

using test::BytesOf;
using test::ReadAllBytes;
using test::TextOf;
using test::WriteAllBytes;
using Bytes = std::vector<std::uint8_t>;

void FillBook(MPT_Book& book, int facts, std::size_t questionBytes) {
    book.Reset();
    book.m_owner = "Ann Owner";
    book.m_bookName = "Biology";
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "Cells";
    for (int f = 0; f < facts; ++f) {
        MPT_Fact fact;
        fact.m_question = std::string(questionBytes, static_cast<char>('a' + f % 26));
        fact.m_answer = "A" + std::to_string(f);
        chapter->m_facts.push_back(std::move(fact));
    }
    book.m_chapters.push_back(std::move(chapter));
}

Bytes BookBytes(const MPT_Book& book) {
    Bytes out;
    WriteBook(book, out);
    return out;
}

class SaveCutOff : public test::ServicesFixture {};

std::string BackupQuestion(const std::string& file, const std::string& why) {
    return "I cannot read the file:\n\n" + file + "\n\n" + why +
           "\n\nIts automatic backup holds the book as it was when you last opened it:\n\n" +
           CompanionFileName(file, "bak") +
           "\n\nWould you like to open the backup? The next save writes it to the file above.";
}

// The folder refuses new files, so the save rewrites the book where it is; a child process
// doing it is killed at each point of the rewrite.
TEST_F(SaveCutOff, AnInPlaceSaveKilledAnywhereLeavesABookToOpen) {
    const std::string file = dir.File("book.sdz");
    MPT_Book loaded;
    FillBook(loaded, 3, 10);
    MPT_Book saved;
    FillBook(saved, 2000, 1200);  // a few save chunks long
    const Bytes savedBytes = BookBytes(saved);
    const int chunks =
        static_cast<int>((savedBytes.size() + kSaveChunkBytes - 1) / kSaveChunkBytes);
    ASSERT_GE(chunks, 2);

    enum class After { Loaded, Offered, Saved };
    struct Point {
        const char* name;
        FileStep step;
        int nth;
        After after;
    };
    const Point points[] = {
        {"before the first byte", FileStep::Write, 1, After::Loaded},
        {"before the first part", FileStep::Write, 2, After::Offered},
        {"between two parts", FileStep::Write, 3, After::Offered},
        {"before the sync", FileStep::Flush, 1, After::Offered},
        {"before the first bytes, written last", FileStep::Write, chunks + 2, After::Offered},
        {"not at all", FileStep::Write, 1000, After::Saved},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        // As the load left them: the book and its backup, both as loaded.
        WriteAllBytes(file, BookBytes(loaded));
        WriteAllBytes(CompanionFileName(file, "bak"), BookBytes(loaded));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fileFaults.Add(FileStep::CreateTemporary, EACCES);
            fileFaults.KillAt(p.step, p.nth, "book.sdz");
            std::string why;
            const SaveOutcome outcome = SaveBookFileOrInPlace(file, saved, why);
            _exit(outcome == SaveOutcome::WrittenInPlace ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (p.after == After::Saved) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        EXPECT_EQ(ReadAllBytes(CompanionFileName(file, "bak")), BookBytes(loaded));

        switch (p.after) {
            case After::Loaded:
                EXPECT_EQ(ReadAllBytes(file), BookBytes(loaded));
                break;
            case After::Saved:
                EXPECT_EQ(ReadAllBytes(file), savedBytes);
                break;
            case After::Offered: {
                MPT_Book probe;
                ReadError error;
                EXPECT_EQ(LoadBookFile(file, probe, error), LoadResult::BadFile);
                EXPECT_EQ(error.what, kSaveCutOff);
                dialogs.ExpectMessage(
                    BackupQuestion(file, "A save of it was cut off before it ended."),
                    MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::Yes);
                ASSERT_TRUE(LoadBookWithBackup(file));
                EXPECT_TRUE(dialogs.AllUsed());
                EXPECT_EQ(FirstStoredDifference(theBook, loaded), "");
                // The backup is left as it is (opening a book, which also starts its CPL file,
                // is tested with the activities' rules).
                EXPECT_EQ(ReadAllBytes(CompanionFileName(file, "bak")), BookBytes(loaded));
                break;
            }
        }
    }
}

TEST_F(SaveCutOff, ADamagedBookWhoseBackupIsDeclinedStaysClosed) {
    const std::string file = dir.File("book.sdz");
    MPT_Book loaded;
    FillBook(loaded, 3, 10);
    Bytes damaged = BookBytes(loaded);
    damaged.resize(damaged.size() - 5);
    WriteAllBytes(file, damaged);
    WriteAllBytes(CompanionFileName(file, "bak"), BookBytes(loaded));
    dialogs.ExpectMessageStartingWith(
        "I cannot read the file:\n\n" + file +
            "\n\nIt is not a readable Ovelle learning file (the file ends too early).\n\nIts "
            "automatic backup holds the book",
        MsgAnswer::No);
    EXPECT_FALSE(LoadBookWithBackup(file));
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_TRUE(theBook.m_chapters.empty());
    EXPECT_EQ(ReadAllBytes(file), damaged);

    // A backup that cannot be read either is not offered.
    WriteAllBytes(CompanionFileName(file, "bak"), damaged);
    dialogs.ExpectMessage("I cannot read the file:\n\n" + file +
                          "\n\nIt is not a readable Ovelle learning file (the file ends too "
                          "early).");
    EXPECT_FALSE(LoadBookWithBackup(file));
}

// The probe's file: 8 KB on the disk, 2 GB long, its first text claiming all of it. Before,
// loading it took the 2 GB and wrote them again as the backup.
TEST_F(SaveCutOff, ATextClaiming2GbIsRefusedWithLittleMemory) {
    const std::string file = dir.File("huge.sdz");
    MPT_Book fresh;
    Bytes bytes = BookBytes(fresh);
    const std::uint64_t claimed = std::uint64_t{1} << 31;
    bytes.erase(bytes.begin());  // the empty course's one-byte prefix
    const Bytes prefix = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
    bytes.insert(bytes.begin(), prefix.begin(), prefix.end());
    WriteAllBytes(file, bytes);
    ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(7 + claimed + 79)), 0);

    ASSERT_TRUE(test::PeakMemory::Reset());
    const std::uint64_t before = test::PeakMemory::Now();
    dialogs.ExpectMessage("I cannot read the file:\n\n" + file +
                          "\n\nIt is not a readable Ovelle learning file (the book's course is "
                          "2147483648 bytes long, more than the 67108864 a text may hold).");
    EXPECT_FALSE(LoadBookWithBackup(file));
    const std::uint64_t peak = test::PeakMemory::Bytes();
    EXPECT_LT(peak, before + (std::uint64_t{16} << 20)) << "peak " << peak << ", before " << before;
    EXPECT_FALSE(test::FileExists(CompanionFileName(file, "bak")));

    // A book in memory that holds such a text is not saved into a file it could not open.
    MPT_Book tooLong;
    FillBook(tooLong, 1, 0);
    tooLong.m_chapters[0]->m_facts[0].m_answer.assign(kMaxStoredTextBytes + 1, 'x');
    std::string why;
    EXPECT_FALSE(SaveBookFile(dir.File("long.sdz"), tooLong, why));
    EXPECT_EQ(why,
              "fact 1 of chapter 1: answer is 67108865 bytes long, more than the 67108864 a "
              "text may hold");
    EXPECT_FALSE(test::FileExists(dir.File("long.sdz")));
}

}  // namespace
}  // namespace ovelle
