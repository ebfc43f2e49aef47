// Every reader of outside files reads through the one door (platform/OutsideFile), so a read
// error or a file that shrinks half-way reaches each of them the same way: a table of the
// readers, each failing where the disk fails and reading whole where it does not.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "decks/DeckImport.h"
#include "media/core/Bitmap.h"
#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookFile.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters of `s` as bytes, with no terminator added.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Serialises a book of one chapter with 20 question and answer pairs, so the file is long enough
// that the middle and last-byte fault offsets fall on different bytes.
Bytes BookBytes() {
    MPT_Book book;
    book.m_owner = "Ann";
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "First";
    for (int i = 0; i < 20; ++i) {
        MPT_Fact fact;
        fact.m_question = "question " + std::to_string(i);
        fact.m_answer = "answer " + std::to_string(i);
        chapter->m_facts.push_back(std::move(fact));
    }
    book.m_chapters.push_back(std::move(chapter));
    Bytes out;
    WriteBook(book, out);
    return out;
}

// One row of the table: `name` becomes the test name, `file` is both the name under the temp dir
// and the name the injected faults are aimed at, and `bytes` yields the content written there
// before each read.
struct Reader {
    const char* name;
    const char* file;
    std::function<Bytes()> bytes;
    // Reads the file at `path`: true when it was read whole and taken.
    std::function<bool(const std::string& path, const std::string& dir)> read;
};

// Each `read` returns true only when its reader succeeded. The second argument is the temp dir,
// and only the two deck readers pass it on to ReadDeckFile.
const Reader kReaders[] = {
    {"TextFile", "t.txt", [] { return Text("one\r\ntwo\r\nthree\r\nfour\r\n"); },
     [](const std::string& path, const std::string&) {
         TextFileReader reader;
         if (!reader.Open(path)) {
             return false;
         }
         // Drains the file piece by piece. After the loop, Failed is what tells a clean end from a
         // read that stopped on an error.
         while (reader.ReadPiece()) {
         }
         return !reader.Failed();
     }},
    {"Profile", "Ovelle.ini",
     [] { return Text("[LAST_FILE_USED]\r\nLAST_FILE_NAME=/books/Biology.sdz\r\n"); },
     [](const std::string& path, const std::string&) {
         // No error result is checked here, so success means the value read back matches the one
         // written. A read that loses the line yields something else.
         return Profile(path).Get("LAST_FILE_USED", "LAST_FILE_NAME") == "/books/Biology.sdz";
     }},
    {"LearningFile", "book.sdz", BookBytes,
     [](const std::string& path, const std::string&) {
         MPT_Book book;
         ReadError error;
         return LoadBookFile(path, book, error) == LoadResult::Ok;
     }},
    {"Bitmap", "picture.bmp",
     [] {
         // The pixel buffer is 8 rows of 24 bytes each (8 pixels of 3 bytes at 24 bits), 192 bytes
         // in all, every one 0x5A.
         return test::MakeBitmapFile(
             test::DibFields{.width = 8, .height = 8, .bits = 24, .pixels = Bytes(8 * 24, 0x5A)});
     },
     [](const std::string& path, const std::string&) {
         return LoadBitmapFile(path).result == BitmapLoad::Ok;
     }},
    {"CsvDeck", "deck.csv", [] { return Text("q1,a1\nq2,a2\nq3,a3\nq4,a4\nq5,a5\n"); },
     [](const std::string& path, const std::string& dir) {
         // The three empty arguments leave every option to detection, so only the file's bytes
         // decide the result.
         return ReadDeckFile(path, {}, {}, {}, dir).Ok();
     }},
    {"KvtmlDeck", "deck.kvtml",
     [] {
         return Text(
             "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers><identifier id=\"0\"/>"
             "<identifier id=\"1\"/></identifiers><entries><entry id=\"0\"><translation "
             "id=\"0\"><text>q</text></translation><translation id=\"1\"><text>a</text>"
             "</translation></entry></entries></kvtml>\n");
     },
     [](const std::string& path, const std::string& dir) {
         return ReadDeckFile(path, {}, {}, {}, dir).Ok();
     }},
};

// The constructor body runs after `faults` is built, so the installed pointer is valid. The
// destructor puts back empty Services before `faults` is destroyed, so no later test reads through
// faults that are gone.
class OutsideReaders : public ::testing::TestWithParam<Reader> {
protected:
    OutsideReaders() {
        Services services;
        services.fileFaults = &faults;
        InstallServices(services);
    }
    ~OutsideReaders() override { InstallServices(Services{}); }

    test::InjectedFileFaults faults;
    test::TempDir dir;
};

TEST_P(OutsideReaders, FailWhereTheDiskFailsAndReadWholeOtherwise) {
    const Reader& r = GetParam();
    const std::string path = dir.File(r.file);
    const Bytes bytes = r.bytes();
    // At least 21 bytes guarantees that the offsets 0, size/2 and size-1 used below are three
    // distinct bytes.
    ASSERT_GT(bytes.size(), 20u);
    test::WriteAllBytes(path, bytes);
    ASSERT_TRUE(r.read(path, dir.Path())) << "read whole without a fault";
    // For a 40-byte file the faults land at 0, 20 and 39: the first byte, the middle and the last.
    for (const std::uint64_t at :
         {std::uint64_t{0}, std::uint64_t{bytes.size() / 2}, std::uint64_t{bytes.size() - 1}}) {
        SCOPED_TRACE(at);
        // Clearing first means only this offset's fault is armed, not one left from the previous
        // pass.
        faults.Clear();
        faults.FailReadAt(at, EIO, r.file);
        EXPECT_FALSE(r.read(path, dir.Path())) << "a read error is no end of the file";
        faults.Clear();
        // The file is rewritten whole so the shrink case starts from the full content whatever the
        // error case left.
        test::WriteAllBytes(path, bytes);
        faults.ShrinkAt(at, r.file);
        EXPECT_FALSE(r.read(path, dir.Path())) << "a file cut while read is not taken";
        faults.Clear();
        test::WriteAllBytes(path, bytes);
    }
    // A FIFO or a folder named as the file is refused at once, never waited on.
    const std::string fifo = dir.File("fifo");
    // No writer ever opens this FIFO, so a reader that blocked on it would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(r.read(fifo, dir.Path()));
    // The folder itself is passed where a file is expected.
    EXPECT_FALSE(r.read(dir.Path(), dir.Path()));
}

// The name generator uses Reader::name, so each case is reported as
// Readers/OutsideReaders.<test>/TextFile and so on.
INSTANTIATE_TEST_SUITE_P(Readers, OutsideReaders, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& p) { return p.param.name; });

}  // namespace
}  // namespace ovelle
