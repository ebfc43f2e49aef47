// ovelle-tool where things go wrong around a command: a report that cannot be printed after
// the files are written, a read-only book, a save that fails after an import wrote its media,
// a named pipe given as a file, and memory running out.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/BookFile.h"
#include "platform/Services.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/Spawn.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::DirectoryEntries;
using test::ReadAllBytes;
using test::RunInProcess;
using test::TempDir;

const std::string kNpmPackage = std::string(OVELLE_SOURCE_DIR) + "/tests/decks/data/npm-basic.apkg";

std::string SaveCapitals(const TempDir& dir) {
    const std::string book = dir.File("Capitals.sdz");
    MPT_Book capitals;
    test::FillCapitalsBook(capitals);
    std::string why;
    EXPECT_TRUE(SaveBookFile(book, capitals, why)) << why;
    return book;
}

std::size_t ChaptersOf(const std::string& book) {
    MPT_Book b;
    ReadError error;
    EXPECT_EQ(LoadBookFile(book, b, error), LoadResult::Ok);
    return b.m_chapters.size();
}

// With standard output on /dev/full, a command that has written its files says the report is
// incomplete and exits 0: a script that retries on failure would do it all twice.
TEST(ToolSafety, ReportThatCannotBePrintedDoesNotFailWrittenFiles) {
    TempDir dir;
    const std::string book = SaveCapitals(dir);
    const std::size_t chapters = ChaptersOf(book);
    struct Case {
        std::vector<std::string> args;
        std::string written;  // a file the command writes
    };
    const Case cases[] = {
        {{"exam", book, dir.File("t1.txt")}, dir.File("Q_t1.txt")},
        {{"study", dir.File("Q_t1.txt")}, dir.File("S_t1.txt")},
        {{"checklist", book}, dir.File("Capital_.txt")},
        {{"import-deck", book, kNpmPackage}, dir.File("Capitals media")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> words = {OVELLE_TOOL_PATH};
        words.insert(words.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(test::RunAndWait(words, "/dev/full", dir.File("err")), 0);
        EXPECT_NE(test::TextOf(ReadAllBytes(dir.File("err"))).find("only the report"),
                  std::string::npos);
        EXPECT_TRUE(test::FileExists(c.written)) << c.written;
    }
    // The deck (one chapter) went in once.
    EXPECT_EQ(ChaptersOf(book), chapters + 1);
}

// A book of mode 444 is refused as the program refuses it, before a media file is written.
// Root may write anything, so the tool runs as nobody.
TEST(ToolSafety, ReadOnlyBookIsNotRewrittenByAnImport) {
    TempDir dir;
    const std::string book = SaveCapitals(dir);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(book.c_str(), 0444), 0);
    const std::vector<std::uint8_t> before = ReadAllBytes(book);
    const std::vector<std::string> entries = DirectoryEntries(dir.Path());
    const int code =
        test::RunAndWait({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                          OVELLE_TOOL_PATH, "import-deck", book, kNpmPackage},
                         "/dev/null", dir.File("../safety-err"));
    const std::string err = test::TextOf(ReadAllBytes(dir.File("../safety-err")));
    unlink(dir.File("../safety-err").c_str());
    EXPECT_EQ(code, 1) << err;
    EXPECT_EQ(err, "ovelle-tool: cannot write " + book + ": the file is read-only\n");
    EXPECT_EQ(ReadAllBytes(book), before);
    EXPECT_EQ(DirectoryEntries(dir.Path()), entries);
}

// A save that fails after the import wrote its media keeps nothing of it: no orphan files.
TEST(ToolSafety, FailedSaveAfterAnImportRemovesItsMedia) {
    TempDir dir;
    const std::string book = SaveCapitals(dir);
    const std::vector<std::uint8_t> before = ReadAllBytes(book);
    test::InjectedFileFaults faults;
    faults.Add(FileStep::Rename, ENOSPC, "Capitals.sdz");
    faults.Add(FileStep::CreateTemporary, ENOSPC, "Capitals.sdz");
    Services services;
    services.fileFaults = &faults;
    InstallServices(services);
    const auto run = RunInProcess({"import-deck", book, kNpmPackage});
    InstallServices(Services{});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot write " + book), std::string::npos) << run.err;
    EXPECT_EQ(ReadAllBytes(book), before);
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"Capitals.sdz"});

    // Once the disk takes it, the same import goes through.
    const auto again = RunInProcess({"import-deck", book, kNpmPackage});
    EXPECT_EQ(again.code, 0) << again.err;
}

TEST(ToolSafety, BuildRefusesWhatIsNotARegularFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.json").c_str(), 0600), 0);
    for (const std::string& in : {dir.File("pipe.json"), dir.Path()}) {
        const auto run = RunInProcess({"build", in, dir.File("out.sdz")});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "ovelle-tool: cannot read " + in + ": it is not a regular file\n");
    }
    EXPECT_FALSE(test::FileExists(dir.File("out.sdz")));
}

// A bitmap whose pixels do not fit in the memory the command may take says so, rather than
// "I cannot determine the reason for this".
TEST(ToolSafety, OutOfMemoryIsToldAsSuch) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes no limit on the address space";
#endif
    TempDir dir;
    // 8000 x 8000 at 24 bits: 192 MB of pixels, a sparse file here.
    std::string head(54, '\0');
    const auto put = [&](std::size_t at, std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            head[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    const std::uint32_t pixels = 8000 * 8000 * 3;
    head[0] = 'B';
    head[1] = 'M';
    put(2, 54 + pixels, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 8000, 4);
    put(22, 8000, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    const std::string bmp = dir.File("big.bmp");
    std::ofstream(bmp, std::ios::binary) << head;
    ASSERT_EQ(truncate(bmp.c_str(), 54 + pixels), 0);
    const int code =
        test::RunAndWait({"/usr/bin/prlimit", "--as=" + std::to_string(std::uint64_t{120} << 20),
                          OVELLE_TOOL_PATH, "picture", bmp, dir.File("out.png")},
                         dir.File("out"), dir.File("err"));
    const std::string err = test::TextOf(ReadAllBytes(dir.File("err")));
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("ran out of memory"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot determine the reason"), std::string::npos) << err;
    EXPECT_FALSE(test::FileExists(dir.File("out.png")));
}

}  // namespace
}  // namespace ovelle
