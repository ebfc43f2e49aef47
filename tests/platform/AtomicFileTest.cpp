/*
 * Tests the whole-buffer WriteFileAtomically on real files. Each test saves into a fresh TempDir
 * and checks the bytes, the reason in `why`, and that the directory holds only the expected
 * entries. Other tests cover unwritable targets, permission bits kept or taken from the umask,
 * symbolic links, bare names relative to the working directory, and names of the longest usual
 * length.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::DirectoryEntries;
using test::PatternBytes;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;
using Bytes = std::vector<std::uint8_t>;

// Masking with 07777 drops the file-type bits, so modes compare as plain permission values like
// 0640.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(AtomicFile, WritesNewAndReplacesOldWithNothingElseLeft) {
    struct Case {
        std::size_t oldSize;  // 0: no old file
        std::size_t newSize;
    };
    // Covers creating files of zero, one and 300000 bytes, emptying an existing file, shrinking it
    // and growing it.
    const Case cases[] = {{0, 0}, {0, 1}, {0, 300000}, {10, 0}, {300000, 5}, {5, 300000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "old " << c.oldSize << ", new " << c.newSize);
        TempDir dir;
        const std::string path = dir.File("book.sdz");
        if (c.oldSize > 0) {
            WriteAllBytes(path, Bytes(c.oldSize, 0xAA));
        }
        const Bytes fresh = PatternBytes(c.newSize);
        // Set to a non-empty value so that success is seen to clear it.
        std::string why = "stale";
        ASSERT_TRUE(WriteFileAtomically(path, fresh, why)) << why;
        EXPECT_EQ(why, "");
        EXPECT_EQ(ReadAllBytes(path), fresh);
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
    }
}

// The 1000-byte limit makes the 5000-byte save fail with EFBIG. The old file is kept, no temporary
// file is left, and the failure does not stop a later save.
TEST(AtomicFile, FailedWriteKeepsOldBytesAndRemovesTempFile) {
    TempDir dir;
    const std::string path = dir.File("Ovelle.ini");
    const Bytes old = PatternBytes(200);
    WriteAllBytes(path, old);
    std::string why;
    {
        test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(WriteFileAtomically(path, PatternBytes(5000), why));
    }
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(ReadAllBytes(path), old);
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"Ovelle.ini"});

    // Once the disk has room again, the same call succeeds.
    EXPECT_TRUE(WriteFileAtomically(path, PatternBytes(5000), why)) << why;
    EXPECT_EQ(ReadAllBytes(path), PatternBytes(5000));
}

// A trailing slash on a folder still gives EISDIR, and an empty path gives ENOENT.
TEST(AtomicFile, UnwritableTargetsFailCleanly) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    WriteAllBytes(dir.File("plain"), {1, 2, 3});
    struct Case {
        std::string path;
        int err;
    };
    const Case cases[] = {
        {dir.File("sub"), EISDIR},
        {dir.File("sub") + "/", EISDIR},
        {dir.File("missing/book.sdz"), ENOENT},
        {dir.File("plain/book.sdz"), ENOTDIR},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_FALSE(WriteFileAtomically(c.path, PatternBytes(10), why));
        EXPECT_EQ(why, std::strerror(c.err));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("sub")));
    // The save into `sub` left no temporary file inside it, and the failed saves created nothing
    // next to it either.
    EXPECT_TRUE(DirectoryEntries(dir.File("sub")).empty());
    EXPECT_EQ(DirectoryEntries(dir.Path()), (std::vector<std::string>{"plain", "sub"}));
    EXPECT_EQ(ReadAllBytes(dir.File("plain")), (Bytes{1, 2, 3}));
}

TEST(AtomicFile, KeepsPermissionBitsOfTheFileItReplaces) {
    TempDir dir;
    const std::string path = dir.File("book.sdz");
    std::string why;
    // 0755 checks that execute bits are carried over too, not only read and write bits.
    for (mode_t mode : {0600, 0640, 0755}) {
        WriteAllBytes(path, {1});
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomically(path, PatternBytes(3), why)) << why;
        EXPECT_EQ(ModeOf(path), mode);
    }
}

TEST(AtomicFile, NewFileGetsTheUsualPermissions) {
    TempDir dir;
    // umask 027 removes group write and every permission for others, so a new file without execute
    // bits comes out as 0640. The old mask is restored before the ASSERT, so a failure cannot
    // leave it changed.
    const mode_t old = umask(027);
    std::string why;
    const bool written = WriteFileAtomically(dir.File("new.txt"), PatternBytes(3), why);
    umask(old);
    ASSERT_TRUE(written) << why;
    EXPECT_EQ(ModeOf(dir.File("new.txt")), 0640u);
}

// The save follows the link and replaces the file it points at, leaving the link itself in place.
// `real` holding only book.sdz shows no temporary file was left there.
TEST(AtomicFile, SymbolicLinkKeepsPointingAtTheReplacedFile) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
    WriteAllBytes(dir.File("real/book.sdz"), {9, 9});
    ASSERT_EQ(symlink("real/book.sdz", dir.File("link.sdz").c_str()), 0);
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(dir.File("link.sdz"), PatternBytes(4), why)) << why;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.sdz")));
    EXPECT_EQ(ReadAllBytes(dir.File("real/book.sdz")), PatternBytes(4));
    EXPECT_EQ(DirectoryEntries(dir.File("real")), std::vector<std::string>{"book.sdz"});
}

TEST(AtomicFile, NameWithoutDirectoryIsInTheWorkingDirectory) {
    TempDir dir;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::string why;
    const bool written = WriteFileAtomically("plain.txt", PatternBytes(8), why);
    // The working directory is restored before the ASSERT, so a failure does not change it for
    // later tests.
    std::filesystem::current_path(before);
    ASSERT_TRUE(written) << why;
    EXPECT_EQ(ReadAllBytes(dir.File("plain.txt")), PatternBytes(8));
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"plain.txt"});
}

// 255 characters is the usual limit for a single name, so a temporary name cannot be this name
// with something added, yet the save still succeeds and leaves exactly one entry.
TEST(AtomicFile, LongestFileNameStillGetsATempFile) {
    TempDir dir;
    const std::string path = dir.File(std::string(255, 'n'));
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(path, PatternBytes(8), why)) << why;
    EXPECT_EQ(ReadAllBytes(path), PatternBytes(8));
    EXPECT_EQ(DirectoryEntries(dir.Path()).size(), 1u);
}

}  // namespace
}  // namespace ovelle
