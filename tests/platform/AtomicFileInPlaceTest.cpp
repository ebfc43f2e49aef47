// Saving when the folder refuses the temporary file: the file is rewritten where it is when it
// may be written, and otherwise left whole. The refusals are injected, since root is never
// refused.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Services.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::DirectoryEntries;
using test::PatternBytes;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;
using Bytes = std::vector<std::uint8_t>;

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

class AtomicFileInPlace : public testing::Test {
protected:
    AtomicFileInPlace() {
        Services services;
        services.fileFaults = &faults;
        InstallServices(services);
    }
    ~AtomicFileInPlace() override { InstallServices(Services{}); }

    SaveOutcome Save(const Bytes& bytes, std::string& why) {
        return WriteFileAtomicallyOrInPlaceWith(
            path, [&bytes](ByteSink& sink, std::string&) { return sink.Write(bytes); }, why);
    }

    test::InjectedFileFaults faults;
    TempDir dir;
    std::string path = dir.File("book.sdz");
};

TEST_F(AtomicFileInPlace, FolderWithoutRightsGetsTheFileRewrittenWhereItIs) {
    for (const int refusal : {EACCES, EPERM}) {
        for (const auto& [oldSize, newSize] : {std::pair{5000, 300}, std::pair{300, 200000}}) {
            SCOPED_TRACE(testing::Message()
                         << std::strerror(refusal) << ", " << oldSize << " -> " << newSize);
            faults.Clear();
            WriteAllBytes(path, Bytes(oldSize, 0xAA));
            const ino_t inode = InodeOf(path);
            faults.Add(FileStep::CreateTemporary, refusal);
            const Bytes fresh = PatternBytes(newSize);
            std::string why = "stale";

            EXPECT_EQ(Save(fresh, why), SaveOutcome::WrittenInPlace);

            EXPECT_EQ(why, "");
            EXPECT_EQ(ReadAllBytes(path), fresh);
            EXPECT_EQ(InodeOf(path), inode);
            EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
        }
    }
}

TEST_F(AtomicFileInPlace, PlainAtomicWriteNeverFallsBack) {
    const Bytes old = PatternBytes(100);
    WriteAllBytes(path, old);
    faults.Add(FileStep::CreateTemporary, EACCES);
    std::string why;
    EXPECT_FALSE(WriteFileAtomically(path, Bytes(10, 1), why));
    EXPECT_EQ(why, kFolderReadOnly);
    EXPECT_EQ(ReadAllBytes(path), old);
}

// Every way the save can fail before the first old byte is overwritten leaves the file whole
// and says why.
TEST_F(AtomicFileInPlace, FailuresBeforeWritingLeaveTheFileWhole) {
    struct Case {
        const char* name;
        FileStep step;
        int err;
        bool refuseTemp;
        std::string expected;
    };
    // Where the folder refused the temporary file, that is the reason the user is given.
    const Case cases[] = {
        {"file may not be written either", FileStep::OpenInPlace, EACCES, true, kFolderReadOnly},
        {"read-only file system", FileStep::OpenInPlace, EROFS, true, kFolderReadOnly},
        {"no room for a temporary file", FileStep::CreateTemporary, ENOSPC, false,
         std::strerror(ENOSPC)},
        {"full disk while writing", FileStep::Write, ENOSPC, false, std::strerror(ENOSPC)},
        {"flush fails", FileStep::Flush, EIO, false, std::strerror(EIO)},
        {"rename refused", FileStep::Rename, EACCES, false, std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults.Clear();
        const Bytes old = PatternBytes(4000);
        WriteAllBytes(path, old);
        if (c.refuseTemp) {
            faults.Add(FileStep::CreateTemporary, EACCES);
        }
        faults.Add(c.step, c.err);
        std::string why;

        EXPECT_EQ(Save(PatternBytes(9000), why), SaveOutcome::FailedUnchanged);

        EXPECT_EQ(why, c.expected);
        EXPECT_EQ(ReadAllBytes(path), old);
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
    }
}

TEST_F(AtomicFileInPlace, NoFileToRewriteKeepsTheFolderRefusal) {
    faults.Add(FileStep::CreateTemporary, EACCES);
    std::string why;
    EXPECT_EQ(Save(PatternBytes(10), why), SaveOutcome::FailedUnchanged);
    EXPECT_EQ(why, kFolderReadOnly);
    EXPECT_TRUE(DirectoryEntries(dir.Path()).empty());
}

// The room is reserved first: a disk too full for the new contents refuses before any old
// byte is overwritten.
TEST_F(AtomicFileInPlace, FullDiskInPlaceLeavesTheFileWhole) {
    const Bytes old = PatternBytes(3000);
    WriteAllBytes(path, old);
    faults.Add(FileStep::CreateTemporary, EACCES);
    std::string why;
    SaveOutcome outcome;
    {
        test::FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Active());
        outcome = Save(PatternBytes(100000), why);
    }
    EXPECT_EQ(outcome, SaveOutcome::FailedUnchanged);
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(ReadAllBytes(path), old);
}

TEST_F(AtomicFileInPlace, FailureAfterRewritingBeganIsToldAsDamage) {
    WriteAllBytes(path, PatternBytes(3000));
    faults.Add(FileStep::CreateTemporary, EACCES);
    faults.Add(FileStep::Write, EIO);
    std::string why;
    EXPECT_EQ(Save(PatternBytes(100), why), SaveOutcome::FailedPartWritten);
    EXPECT_EQ(why, std::strerror(EIO));
}

// A FAT stick reached through FUSE has no permission bits: fchmod answers ENOSYS there (or
// EOPNOTSUPP, EPERM), yet the contents are written as anywhere else. A real error still fails.
TEST_F(AtomicFileInPlace, FileSystemWithoutModesStillSaves) {
    struct Case {
        int err;
        bool saved;
    };
    const Case cases[] = {{ENOSYS, true}, {EOPNOTSUPP, true}, {EPERM, true}, {EIO, false}};
    for (const Case& c : cases) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << std::strerror(c.err) << (exists ? ", old" : ", new"));
            faults.Clear();
            std::remove(path.c_str());
            const Bytes old = PatternBytes(40);
            if (exists) {
                WriteAllBytes(path, old);
            }
            faults.Add(FileStep::KeepMode, c.err);
            std::string why;
            const SaveOutcome outcome = Save(PatternBytes(5000), why);
            if (c.saved) {
                EXPECT_EQ(outcome, SaveOutcome::Replaced) << why;
                EXPECT_EQ(ReadAllBytes(path), PatternBytes(5000));
            } else {
                EXPECT_NE(outcome, SaveOutcome::Replaced);
                EXPECT_EQ(why, std::strerror(EIO));
                if (exists) {
                    EXPECT_EQ(ReadAllBytes(path), old);
                }
            }
            EXPECT_EQ(DirectoryEntries(dir.Path()).size(), exists || c.saved ? 1u : 0u);
        }
    }
}

// The new contents are on the disk before the file is published: the flush comes after the
// last write and before the temporary file is linked and renamed over the book, or, rewritten
// in place, before the save reports success.
TEST_F(AtomicFileInPlace, TheContentsAreFlushedBeforeTheFileIsPublished) {
    struct Case {
        const char* name;
        int refusal;  // of the temporary file; 0: none
        SaveOutcome outcome;
        std::vector<FileStep> steps;  // as asked, repeats of a step counted once
    };
    const Case cases[] = {
        {"replaced",
         0,
         SaveOutcome::Replaced,
         {FileStep::CreateTemporary, FileStep::Write, FileStep::Flush, FileStep::Rename}},
        {"in place",
         EACCES,
         SaveOutcome::WrittenInPlace,
         {FileStep::CreateTemporary, FileStep::OpenInPlace, FileStep::Write, FileStep::Flush}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults.Clear();
        WriteAllBytes(path, Bytes(5000, 0xAA));
        if (c.refusal != 0) {
            faults.Add(FileStep::CreateTemporary, c.refusal);
        }
        std::string why;
        ASSERT_EQ(Save(PatternBytes(300000), why), c.outcome) << why;
        std::vector<FileStep> steps;
        for (const FileStep step : faults.Asked()) {
            if (steps.empty() || steps.back() != step) {
                steps.push_back(step);
            }
        }
        EXPECT_EQ(steps, c.steps);
    }
}

}  // namespace
}  // namespace ovelle
