/*
 * Tests the streaming forms of the atomic save, where a producer callback writes the new contents
 * into a ByteSink in whatever pieces it likes. Each test writes through the callback and then
 * checks the file's bytes, the failure reason left in `why`, and the directory listing, so no
 * temporary file is ever left behind. Some tests cap the file size with FileSizeLimit to make
 * writes fail part-way, and each such test asserts that the cap is active. The last test covers
 * the variant that may only create a file under a name nothing else holds yet.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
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

// Hands `bytes` to the sink in pieces of the given sizes, cycling through them; false as soon
// as a write fails.
bool WriteInPieces(ByteSink& sink, const Bytes& bytes, const std::vector<std::size_t>& pieces) {
    // `pieces` must hold at least one nonzero size: an empty list would divide by zero below, and
    // all-zero sizes would never advance `at`.
    std::size_t at = 0;
    // When `bytes` is empty the loop body never runs, so the sink gets no Write call at all and
    // the result is true.
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        // The last piece is cut to what remains. For example, 1000 bytes in {0, 7, 0, 300} advance
        // 307 per cycle, reaching 921 after three cycles, then 928, and end with a piece of 72.
        const std::size_t n = std::min(pieces[i % pieces.size()], bytes.size() - at);
        // A zero-size piece still calls Write with an empty span, so the sink is also exercised
        // with empty writes.
        if (!sink.Write(std::span<const std::uint8_t>(bytes.data() + at, n))) {
            return false;
        }
        at += n;
    }
    return true;
}

// Covers a new empty file, a new file written one byte per call, a shrink from 300000 to 5 bytes
// where no old tail may survive, and a 3 MiB file in mixed piece sizes.
TEST(AtomicFileStream, PiecesArriveInOrderAndReplaceTheFileWhole) {
    struct Case {
        std::size_t oldSize;  // 0: no old file
        std::size_t newSize;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {0, 0, {1}},
        {0, 1000, {1}},
        {10, 1000, {0, 7, 0, 300}},
        {300000, 5, {2}},
        {5, 3 * 1024 * 1024 + 17, {1024 * 1024, 1, 65536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "old " << c.oldSize << ", new " << c.newSize);
        TempDir dir;
        const std::string path = dir.File("book.sdz");
        if (c.oldSize > 0) {
            WriteAllBytes(path, Bytes(c.oldSize, 0xAA));
        }
        const Bytes fresh = PatternBytes(c.newSize);
        // A stale reason proves that a successful save clears `why`, rather than leaving it
        // untouched.
        std::string why = "stale";
        ASSERT_TRUE(WriteFileAtomicallyWith(
            path,
            [&](ByteSink& sink, std::string&) { return WriteInPieces(sink, fresh, c.pieces); },
            why))
            << why;
        EXPECT_EQ(why, "");
        EXPECT_EQ(ReadAllBytes(path), fresh);
        // Only the target name remains, so the temporary file was renamed over the target or
        // removed.
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
    }
}

// However the save ends without success, the old file stays as it was and no temporary file
// is left.
TEST(AtomicFileStream, EveryFailureKeepsTheOldFile) {
    const Bytes old = PatternBytes(200);
    const Bytes big = PatternBytes(20000);
    struct Case {
        const char* name;
        std::size_t limit;  // file size limit while saving, 0 for none
        // Each producer first writes 20000 bytes, so every failure happens after data has reached
        // the temporary file.
        FileProducer produce;
        std::string why;
    };
    const Case cases[] = {
        {"producer gives up with a reason", 0,
         [&](ByteSink& sink, std::string& why) {
             sink.Write(big);
             why = "no more";
             return false;
         },
         "no more"},
        {"producer gives up without one", 0,
         [&](ByteSink& sink, std::string&) {
             sink.Write(big);
             return false;
         },
         std::strerror(ECANCELED)},
        {"disk full part-way", 5000,
         [&](ByteSink& sink, std::string&) { return WriteInPieces(sink, big, {1000}); },
         std::strerror(EFBIG)},
        {"failed write ignored by the producer", 5000,
         [&](ByteSink& sink, std::string&) {
             WriteInPieces(sink, big, {3000});
             return true;
         },
         std::strerror(EFBIG)},
        {"the write's reason wins over the producer's", 5000,
         [&](ByteSink& sink, std::string& why) {
             why = "mine";
             return WriteInPieces(sink, big, {3000});
         },
         std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("book.sdz");
        WriteAllBytes(path, old);
        std::string why;
        // Starts as true so that a save which wrongly succeeds shows up in the check below.
        bool saved = true;
        {
            // Held through a pointer so that only cases with a limit install one. Ending the block
            // lifts the limit before the files are checked.
            std::unique_ptr<test::FileSizeLimit> limit;
            if (c.limit != 0) {
                limit = std::make_unique<test::FileSizeLimit>(c.limit);
                ASSERT_TRUE(limit->Active());
            }
            saved = WriteFileAtomicallyWith(path, c.produce, why);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(ReadAllBytes(path), old);
        EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
    }
}

// A sink that has failed once keeps failing. After 600 bytes are accepted and the next 600 go past
// the 1000-byte cap, even a single byte that would still fit (601 in all) is refused.
TEST(AtomicFileStream, WritesAfterAFailedOneFailToo) {
    TempDir dir;
    const std::string path = dir.File("book.sdz");
    std::vector<bool> results;
    std::string why;
    {
        test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(WriteFileAtomicallyWith(
            path,
            [&](ByteSink& sink, std::string&) {
                results.push_back(sink.Write(PatternBytes(600)));
                results.push_back(sink.Write(PatternBytes(600)));  // past the limit
                results.push_back(sink.Write(PatternBytes(1)));    // would still fit
                return true;
            },
            why));
    }
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(why, std::strerror(EFBIG));
    // There was no old file, so the failure leaves nothing at all, not even an empty target.
    EXPECT_FALSE(test::FileExists(path));
    EXPECT_TRUE(DirectoryEntries(dir.Path()).empty());
}

// An exception thrown by the producer passes out of the save unchanged. The temporary file, which
// already held 5000 bytes, is still removed and the old three bytes stay.
TEST(AtomicFileStream, ExceptionFromTheProducerRemovesTheTemporaryFile) {
    TempDir dir;
    const std::string path = dir.File("book.sdz");
    WriteAllBytes(path, {1, 2, 3});
    std::string why;
    EXPECT_THROW(WriteFileAtomicallyWith(
                     path,
                     [](ByteSink& sink, std::string&) -> bool {
                         sink.Write(PatternBytes(5000));
                         throw std::runtime_error("producer failed");
                     },
                     why),
                 std::runtime_error);
    EXPECT_EQ(ReadAllBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"book.sdz"});
}

// A file that must be new takes only a free name: whatever has the name (a file, a link to
// one, a link to nothing) is left as it was, and a failed write leaves nothing under it.
TEST(AtomicFileStream, NewFileTakesOnlyAFreeName) {
    // A folder under the name gives EISDIR, while any kind of existing entry, including a link,
    // gives EEXIST.
    enum class There { Nothing, File, LinkToFile, DanglingLink, Folder };
    struct Case {
        const char* name;
        There there;
        std::uint64_t sizeLimit;  // 0: none
        bool written;
        int err;
    };
    const Case cases[] = {
        {"a free name", There::Nothing, 0, true, 0},
        {"a file", There::File, 0, false, EEXIST},
        {"a link to a file", There::LinkToFile, 0, false, EEXIST},
        {"a link to nothing", There::DanglingLink, 0, false, EEXIST},
        {"a folder", There::Folder, 0, false, EISDIR},
        {"a write that fails", There::Nothing, 1000, false, EFBIG},
    };
    const Bytes fresh = PatternBytes(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("flag.png");
        const std::string other = dir.File("other.png");
        switch (c.there) {
            case There::Nothing:
                break;
            case There::File:
                WriteAllBytes(path, {1, 2, 3});
                break;
            case There::LinkToFile:
                WriteAllBytes(other, {1, 2, 3});
                ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
                break;
            case There::DanglingLink:
                // `other` is never created in this case, so the link points at nothing.
                ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
                break;
            case There::Folder:
                ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
                break;
        }
        // Taken after the setup so that a failed attempt can be checked to have added or removed
        // no entry.
        const std::vector<std::string> before = DirectoryEntries(dir.Path());
        std::string why;
        bool ok = false;
        {
            std::unique_ptr<test::FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit = std::make_unique<test::FileSizeLimit>(c.sizeLimit);
                ASSERT_TRUE(limit->Active());
            }
            ok = WriteNewFileAtomicallyWith(
                path,
                [&](ByteSink& sink, std::string&) { return WriteInPieces(sink, fresh, {700}); },
                why);
        }
        EXPECT_EQ(ok, c.written) << why;
        if (c.written) {
            EXPECT_EQ(ReadAllBytes(path), fresh);
            EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"flag.png"});
            continue;
        }
        EXPECT_EQ(why, std::strerror(c.err));
        EXPECT_EQ(DirectoryEntries(dir.Path()), before);
        if (c.there == There::File || c.there == There::LinkToFile) {
            // For a link, it is the file the link points at that must keep its bytes.
            EXPECT_EQ(ReadAllBytes(c.there == There::File ? path : other), (Bytes{1, 2, 3}));
        }
    }
}

}  // namespace
}  // namespace ovelle
