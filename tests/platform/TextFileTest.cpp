/*
 * Tests a text file reader and writer that behave like stdio text mode with CR LF line ends on
 * disk. WriteText and TextFileWriter turn each LF into CR LF, and TextFileReader turns each CR LF
 * pair back into LF and hands out pieces of at most 1022 bytes, much as fgets does. ReadPieces
 * reads a whole file and Join glues the pieces together, so round trips can be compared with the
 * text written. Writer tests also cover the three open modes and how failed writes are reported at
 * Write and at Close.
 */
#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string_view>

#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::BytesOf;
using test::FileExists;
using test::ReadAllBytes;
using test::TempDir;
using test::TextOf;
using test::WriteAllBytes;

// Reads to the end, checking that no piece is empty and that ReadPiece after the end still gives
// nullopt.
std::vector<std::string> ReadPieces(const std::string& path) {
    TextFileReader reader;
    EXPECT_TRUE(reader.Open(path)) << path;
    std::vector<std::string> pieces;
    while (auto piece = reader.ReadPiece()) {
        EXPECT_FALSE(piece->empty());
        pieces.push_back(*piece);
    }
    EXPECT_FALSE(reader.ReadPiece().has_value());  // the end stays the end
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& p : pieces) {
        all += p;
    }
    return all;
}

// An ASSERT in a void helper returns only from the helper, so the caller goes on even if Open
// failed.
void WriteText(const std::string& path, const std::string& text) {
    TextFileWriter writer;
    ASSERT_TRUE(writer.Open(path, TextFileWriter::Mode::CreateOrTruncate));
    EXPECT_TRUE(writer.Write(text));
    EXPECT_TRUE(writer.Close());
}

TEST(TextFile, WritesLineEndsAsCrLf) {
    struct Case {
        std::string text, disk;
    };
    const Case cases[] = {
        {"", ""},
        {"CPL Chapter using Fontname: Arial\n", "CPL Chapter using Fontname: Arial\r\n"},
        {"a\nb\n\nc", "a\r\nb\r\n\r\nc"},
        {"\n\n", "\r\n\r\n"},
        {"lone\rcr", "lone\rcr"},
        // Text mode knows nothing of CR LF in memory: its LF gains a CR like any other.
        {"crlf\r\n", "crlf\r\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(dir.File("t.txt"), c.text);
        EXPECT_EQ(TextOf(ReadAllBytes(dir.File("t.txt"))), c.disk);
    }
}

// A piece ends after an LF or after 1022 bytes, whichever comes first. CR LF folds to LF only as a
// pair, so a lone CR stays, and so does the first CR of CR CR LF. A 1021-byte line plus its folded
// LF fills exactly 1022 bytes, while a 1022-byte line fills a piece and its LF comes alone.
TEST(TextFile, ReadsPiecesAsTextModeFgets) {
    const std::string x1021(1021, 'x'), x1022(1022, 'x'), x2000(2000, 'x');
    struct Case {
        std::string name, disk;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF lines", "one\r\ntwo\r\n", {"one\n", "two\n"}},
        {"LF lines", "one\ntwo\n", {"one\n", "two\n"}},
        {"no final line end", "one\r\ntwo", {"one\n", "two"}},
        {"empty lines", "\r\n\r\n", {"\n", "\n"}},
        {"lone CR stays", "a\rb\r\n", {"a\rb\n"}},
        {"CR at the end", "a\r", {"a\r"}},
        {"CR CR LF", "a\r\r\n", {"a\r\n"}},
        {"NUL bytes pass", std::string("a\0b\r\n", 5), {std::string("a\0b\n", 4)}},
        {"1021 bytes and CR LF fit one piece", x1021 + "\r\n", {x1021 + "\n"}},
        {"1022 bytes fill a piece", x1022 + "\r\n", {x1022, "\n"}},
        {"2000-byte line",
         x2000 + "\r\nend",
         {x2000.substr(0, 1022), x2000.substr(1022) + "\n", "end"}},
        {"2000 bytes, no line end", x2000, {x2000.substr(0, 1022), x2000.substr(1022)}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAllBytes(dir.File("t.txt"), BytesOf(c.disk));
        EXPECT_EQ(ReadPieces(dir.File("t.txt")), c.pieces);
    }
}

// 2000 bytes with no line end split as 1022 and the remaining 978.
TEST(TextFile, PiecesOfA2000ByteLineAre1022And978) {
    TempDir dir;
    WriteAllBytes(dir.File("t.txt"), BytesOf(std::string(2000, 'q')));
    const auto pieces = ReadPieces(dir.File("t.txt"));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 1022u);
    EXPECT_EQ(pieces[1].size(), 978u);
}

TEST(TextFile, CrLfSplitAcrossReadBuffersIsOneLineEnd) {
    // Whatever size the reader's buffer has, one of these puts the CR as its last byte.
    TempDir dir;
    // The sizes sit at and around common buffer sizes. The joined text must show one LF per CR LF,
    // so a CR at a buffer end has to be held until the next byte is seen.
    for (std::size_t before : {511u, 1021u, 1022u, 1023u, 4095u, 4096u, 8191u, 65535u, 65536u}) {
        SCOPED_TRACE(before);
        std::string line(before, 'x');
        WriteAllBytes(dir.File("t.txt"), BytesOf(line + "\r\ny\r\n"));
        const auto pieces = ReadPieces(dir.File("t.txt"));
        EXPECT_EQ(Join(pieces), line + "\ny\n");
        for (const std::string& p : pieces) {
            EXPECT_LE(p.size(), 1022u);
        }
    }
}

// Builds lines of 0 to 36 bytes, and every fifth line carries a CR before its LF. The CR LF in
// memory is written as CR CR LF and read back as CR LF, so the text must survive unchanged.
TEST(TextFile, RoundTripKeepsTheText) {
    std::string mixed;
    for (int i = 0; i < 3000; ++i) {
        mixed += std::string(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
        mixed += i % 5 == 0 ? "\r" : "";
        mixed += "\n";
    }
    // The 1022-byte line fills a piece just before its LF. The non-UTF-8 byte checks that bytes
    // pass through without decoding.
    const std::string texts[] = {
        "Question\tAnswer\tExample\n",
        "no line end",
        "\n\n\n",
        std::string(5000, 'z') + "\n" + std::string(1022, 'w') + "\n",
        "Gr\xC3\xBC\xC3\x9F"
        "e\ncaf\xE9\n",
        mixed,
    };
    TempDir dir;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        WriteText(dir.File("t.txt"), text);
        EXPECT_EQ(Join(ReadPieces(dir.File("t.txt"))), text);
    }
}

// AppendExisting refuses a missing file and creates none. Write on a writer that failed to open
// returns false.
TEST(TextFile, AppendModes) {
    using Mode = TextFileWriter::Mode;
    struct Case {
        const char* name;
        Mode mode;
        bool exists;
        bool opens;
        std::string result;  // on disk afterwards; "-" for no file
    };
    const Case cases[] = {
        {"truncate existing", Mode::CreateOrTruncate, true, true, "new\r\n"},
        {"truncate missing", Mode::CreateOrTruncate, false, true, "new\r\n"},
        {"append to existing", Mode::AppendExisting, true, true, "old\r\nnew\r\n"},
        {"append to missing", Mode::AppendExisting, false, false, "-"},
        {"create or append, existing", Mode::CreateOrAppend, true, true, "old\r\nnew\r\n"},
        {"create or append, missing", Mode::CreateOrAppend, false, true, "new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("Maria Go.txt");
        if (c.exists) {
            WriteAllBytes(path, BytesOf("old\r\n"));
        }
        TextFileWriter writer;
        ASSERT_EQ(writer.Open(path, c.mode), c.opens);
        EXPECT_EQ(writer.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(writer.Write("new\n"));
            EXPECT_TRUE(writer.Close());
            EXPECT_FALSE(writer.IsOpen());
        } else {
            EXPECT_FALSE(writer.Write("new\n"));
        }
        if (c.result == "-") {
            EXPECT_FALSE(FileExists(path));
        } else {
            EXPECT_EQ(TextOf(ReadAllBytes(path)), c.result);
        }
    }
}

// Each new writer appends after what the previous one closed, so the file grows one line per open.
TEST(TextFile, AppendGoesToTheEndAfterEachOpen) {
    TempDir dir;
    const std::string path = dir.File("log.txt");
    for (const char* line : {"first\n", "second\n", "third\n"}) {
        TextFileWriter writer;
        ASSERT_TRUE(writer.Open(path, TextFileWriter::Mode::CreateOrAppend));
        EXPECT_TRUE(writer.Write(line));
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(TextOf(ReadAllBytes(path)), "first\r\nsecond\r\nthird\r\n");
}

// FileSizeLimit caps the file size while it is in scope. The two 51-byte writes total 102 bytes,
// past the 100-byte cap, and because they may still sit in the stdio buffer, the loss may only
// show at Close.
TEST(TextFile, CloseReportsBytesThatDidNotReachTheFile) {
    TempDir dir;
    TextFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("full.txt"), TextFileWriter::Mode::CreateOrTruncate));
    bool closed = true;
    {
        test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        writer.Write(std::string(50, 'a') + "\n");
        writer.Write(std::string(50, 'b') + "\n");  // small writes may still sit in the buffer
        closed = writer.Close();
    }
    EXPECT_FALSE(closed);
    // Once failed, the writer stays failed; a fresh Open starts clean.
    EXPECT_FALSE(writer.Write("more\n"));
    ASSERT_TRUE(writer.Open(dir.File("full.txt"), TextFileWriter::Mode::CreateOrTruncate));
    EXPECT_TRUE(writer.Write("ok\n"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(TextOf(ReadAllBytes(dir.File("full.txt"))), "ok\r\n");
}

TEST(TextFile, WriteReportsAFailureAtOnceWhenItReachesTheDisk) {
    TempDir dir;
    TextFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("full.txt"), TextFileWriter::Mode::CreateOrTruncate));
    bool wrote = true;
    bool closed = true;
    {
        test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        // A megabyte cannot stay buffered, so the write itself hits the limit and Write returns
        // false at once. Close then fails too.
        wrote = writer.Write(std::string(1 << 20, 'a'));  // far beyond any stdio buffer
        closed = writer.Close();
    }
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(closed);
}

// Open refuses a missing path, a directory and a FIFO. The test expects Open to return for the
// FIFO, so Open must not block waiting for a writer on it.
TEST(TextFile, WhatCannotBeOpenedSaysSo) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);

    TextFileReader reader;
    // A reader that was never opened gives nothing rather than failing.
    EXPECT_FALSE(reader.ReadPiece().has_value());  // never opened
    for (const char* name : {"missing.txt", "sub", "fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(reader.Open(dir.File(name)));
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(reader.ReadPiece().has_value());
    }

    TextFileWriter writer;
    // A file cannot be created in a folder that does not exist. Close on a writer that never
    // opened returns false.
    EXPECT_FALSE(writer.Open(dir.File("missing/x.txt"), TextFileWriter::Mode::CreateOrAppend));
    EXPECT_FALSE(writer.Open(dir.File("sub"), TextFileWriter::Mode::CreateOrTruncate));
    EXPECT_FALSE(writer.Open(dir.File("fifo"), TextFileWriter::Mode::CreateOrAppend));
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Close());
}

}  // namespace
}  // namespace ovelle
