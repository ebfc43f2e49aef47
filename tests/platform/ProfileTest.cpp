/*
 * Tests Profile, which stores values by section and key in an INI-style text file. Each
 * ProfileTest starts with a fresh temporary directory and a Profile on a file that does not exist
 * yet. The tests then compare both Get results and the raw file bytes after Write and Delete. They
 * pin down the layout, case-insensitive names, refusal of values that would not read back whole,
 * tolerance of foreign or damaged files, and an untouched old file when a save fails.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::BytesOf;
using test::DirectoryEntries;
using test::FileExists;
using test::ReadAllBytes;
using test::TempDir;
using test::TextOf;
using test::WriteAllBytes;

class ProfileTest : public testing::Test {
protected:
    // The file is read afresh on each call, so assertions see what reached the disk.
    std::string FileText() { return TextOf(ReadAllBytes(profile.Path())); }

    TempDir dir;
    // This member is declared after dir, so the directory exists before the Profile is built on a
    // path inside it.
    Profile profile{dir.File("Ovelle.ini")};
};

TEST_F(ProfileTest, MissingFileReadsEmptyAndDeletingCreatesNothing) {
    EXPECT_EQ(profile.Get("LAST_FILE_USED", "LAST_FILE_NAME"), "");
    profile.Delete("LAST_FILE_USED", "LAST_FILE_NAME");
    // Deleting from a file that does not exist must not create it.
    EXPECT_FALSE(FileExists(profile.Path()));
}

TEST_F(ProfileTest, WritesReadsReplacesAndDeletesKeys) {
    profile.Write("LAST_FILE_USED", "LAST_FILE_NAME", "/home/ann/Biology.sdz");
    profile.Write("LAST_FILE_TEST", "PATH", "/home/ann/tests/");
    profile.Write("LAST_FILE_TEST", "FILE_NAME", "Q_Biology.txt");
    // A new section is set off from the previous one by a blank line. Keys keep their write order.
    EXPECT_EQ(FileText(),
              "[LAST_FILE_USED]\nLAST_FILE_NAME=/home/ann/Biology.sdz\n\n"
              "[LAST_FILE_TEST]\nPATH=/home/ann/tests/\nFILE_NAME=Q_Biology.txt\n");

    // Writing again replaces the value in its section; the key stays there once.
    profile.Write("LAST_FILE_USED", "LAST_FILE_NAME", "/home/ann/Chemistry.sdz");
    EXPECT_EQ(profile.Get("LAST_FILE_USED", "LAST_FILE_NAME"), "/home/ann/Chemistry.sdz");
    EXPECT_EQ(FileText(),
              "[LAST_FILE_USED]\nLAST_FILE_NAME=/home/ann/Chemistry.sdz\n\n"
              "[LAST_FILE_TEST]\nPATH=/home/ann/tests/\nFILE_NAME=Q_Biology.txt\n");

    profile.Delete("LAST_FILE_TEST", "PATH");
    EXPECT_EQ(profile.Get("LAST_FILE_TEST", "PATH"), "");
    EXPECT_EQ(profile.Get("LAST_FILE_TEST", "FILE_NAME"), "Q_Biology.txt");
    EXPECT_EQ(profile.Get("LAST_FILE_USED", "LAST_FILE_NAME"), "/home/ann/Chemistry.sdz");

    // A key of the same name in another section is a different key.
    profile.Write("LAST_FILE_IMPORT_EXPORT", "FILE_NAME", "facts.txt");
    // Adding and then removing FILE_NAME in a third section must leave LAST_FILE_TEST's FILE_NAME
    // alone.
    profile.Delete("LAST_FILE_IMPORT_EXPORT", "FILE_NAME");
    EXPECT_EQ(profile.Get("LAST_FILE_TEST", "FILE_NAME"), "Q_Biology.txt");

    // Another Profile on the same file sees the same keys: nothing is only in memory.
    Profile again(profile.Path());
    EXPECT_EQ(again.Get("LAST_FILE_USED", "LAST_FILE_NAME"), "/home/ann/Chemistry.sdz");
}

TEST_F(ProfileTest, NamesCompareWithoutRegardToCase) {
    profile.Write("Last_File_Used", "last_file_name", "one");
    const std::pair<const char*, const char*> spellings[] = {
        {"LAST_FILE_USED", "LAST_FILE_NAME"},
        {"last_file_used", "Last_File_Name"},
        {"lAsT_fIlE_uSeD", "LAST_file_NAME"},
    };
    for (const auto& [section, key] : spellings) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_EQ(profile.Get(section, key), "one");
    }
    profile.Write("LAST_FILE_USED", "LAST_FILE_NAME", "two");
    EXPECT_EQ(profile.Get("last_file_used", "last_file_name"), "two");
    // A replacing write keeps the section header as it was first spelled, but writes the key in
    // the spelling of the latest call.
    EXPECT_EQ(FileText(), "[Last_File_Used]\nLAST_FILE_NAME=two\n");
    profile.Delete("LAST_file_USED", "last_FILE_name");
    EXPECT_EQ(profile.Get("Last_File_Used", "last_file_name"), "");
}

TEST_F(ProfileTest, ValuesComeBackAsWritten) {
    // Values with '=', quotes, brackets, a leading ';', tabs, backslashes, outer blanks and
    // non-UTF-8 bytes must all come back unchanged. The literal is split after its last hex escape
    // so that the following 'e' is not read as part of that escape.
    const std::string values[] = {
        "a=b=c",
        " leading and trailing blanks ",
        "\"quoted\"",
        "[not a section]",
        ";not a comment",
        "tab\there",
        "C:\\BOOKS\\BIOLOGY.sdz",
        "Gr\xC3\xBC\xC3\x9F"
        "e",
        "caf\xE9",
        "",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        profile.Write("S", "K", value);
        EXPECT_EQ(profile.Get("S", "K"), value);
    }
}

// A value that would not read back whole is refused, never cut: a shortened file name could
// load another book. Names are the program's own constants; a break in one still cannot
// inject a key.
TEST_F(ProfileTest, LineBreakIsRefusedAndCannotInjectAnotherKey) {
    // Each value holds a CR, an LF or both. Write must return false and leave the file byte for
    // byte as it was, still holding the old value.
    for (const std::string value : {"first\nEVIL=1", "first\r\nEVIL=1", "first\rEVIL=1",
                                    "\n[EVIL]\nEVIL=1", "end\n", "end\r"}) {
        SCOPED_TRACE(value);
        // Each case starts from a fresh file that holds only the old value.
        std::filesystem::remove(profile.Path());
        ASSERT_TRUE(profile.Write("S", "K", "/books/old.sdz"));
        const auto before = ReadAllBytes(profile.Path());

        EXPECT_FALSE(profile.Write("S", "K", value));

        EXPECT_EQ(profile.LastError(), "the value holds a line break");
        EXPECT_EQ(ReadAllBytes(profile.Path()), before);
        EXPECT_EQ(profile.Get("S", "K"), "/books/old.sdz");
        EXPECT_EQ(profile.Get("S", "EVIL"), "");
        EXPECT_EQ(profile.Get("EVIL", "EVIL"), "");
    }
    struct Case {
        std::string section, key;
        std::string storedSection, storedKey;
    };
    // These names are stored under the shortened names shown rather than refused. No second key or
    // section reaches the file, as the whole-file comparison checks.
    const Case names[] = {
        {"S", "K\nEVIL", "S", "K"},
        {"S", "K=EVIL", "S", "K"},
        {"S]\n[EVIL", "K", "S", "K"},
    };
    for (const Case& c : names) {
        SCOPED_TRACE(c.section + "|" + c.key);
        std::filesystem::remove(profile.Path());
        EXPECT_TRUE(profile.Write(c.section, c.key, "v"));
        EXPECT_EQ(profile.Get(c.storedSection, c.storedKey), "v");
        EXPECT_EQ(profile.Get("S", "EVIL"), "");
        EXPECT_EQ(profile.Get("EVIL", "EVIL"), "");
        EXPECT_EQ(FileText(), "[" + c.storedSection + "]\n" + c.storedKey + "=v\n");
    }
}

TEST_F(ProfileTest, NamesThatCannotBeStoredAreRefused) {
    // Empty names, a section of one blank, and names starting with a line break, '=', ';' or '['
    // are refused. No file is created, and Get finds nothing.
    const std::pair<std::string, std::string> names[] = {
        {"", "K"}, {"S", ""}, {"\nS", "K"}, {"S", "=K"}, {"S", ";K"}, {"S", "[K]"}, {" ", "K"},
    };
    for (const auto& [section, key] : names) {
        SCOPED_TRACE(section + "|" + key);
        profile.Write(section, key, "v");
        EXPECT_FALSE(FileExists(profile.Path()));
        EXPECT_EQ(profile.Get(section, key), "");
    }
}

// A Linux path may be 4,095 bytes; every byte comes back, also a character that straddles
// the 1,023-byte buffer of old.
TEST_F(ProfileTest, LongValuesComeBackWhole) {
    // The leading slash, 1,019 'd's and a slash take 1,021 bytes, so the two bytes of é sit at
    // indexes 1021 and 1022. A 1,022-byte value therefore ends halfway through é, a 1,023-byte
    // value ends just after it, and the 4,095-byte value is the whole path.
    std::string path = "/" + std::string(1019, 'd') + "/";
    path += "\xC3\xA9";  // "é" at bytes 1021 and 1022
    // Filler letters cycle a to z by the current length. Adding ".sdz" after 4,091 bytes gives
    // exactly 4,095, which the ASSERT confirms.
    while (path.size() < 4091) {
        path += static_cast<char>('a' + path.size() % 26);
    }
    path += ".sdz";
    ASSERT_EQ(path.size(), 4095u);
    for (const std::size_t size : {std::size_t{1022}, std::size_t{1023}, std::size_t{4095}}) {
        SCOPED_TRACE(size);
        const std::string value = path.substr(0, size);
        ASSERT_TRUE(profile.Write("LAST_FILE_USED", "LAST_FILE_NAME", value));
        // A later write of another key must not shorten or disturb the long line.
        ASSERT_TRUE(profile.Write("LAST_FILE_TEST", "PATH", "/tests/"));
        EXPECT_EQ(profile.Get("LAST_FILE_USED", "LAST_FILE_NAME"), value);
    }
}

TEST_F(ProfileTest, ReadsFilesWrittenByOthers) {
    struct Case {
        const char* content;
        const char* section;
        const char* key;
        const char* expected;
    };
    // Accepted foreign forms are CR LF line ends and a missing final newline. Blanks around
    // section names and keys are trimmed, but the value keeps its trailing blank. A duplicate key
    // yields the first one, yet a key found only in a later repeat of the section is still found.
    // A leading UTF-8 byte-order mark is skipped. Only one CR is removed before LF, so "v\r\r\n"
    // reads as "v\r". A key before any section, a comment, a key without '=' and an unclosed
    // header all give nothing.
    const Case cases[] = {
        {"[S]\r\nK=v\r\n", "S", "K", "v"},
        {"[S]\nK=v", "S", "K", "v"},
        {"[S]\r\nK=v", "S", "K", "v"},
        {"  [ S ]  \n  K  =v \n", "S", "K", "v "},
        {"[S]\nK=first\nK=second\n", "S", "K", "first"},
        {"[S]\nA=1\n[T]\nK=t\n[S]\nK=second section\n", "S", "K", "second section"},
        {"[S]\nK=first\n[S]\nK=second\n", "S", "K", "first"},
        {"K=before any section\n[S]\n", "S", "K", ""},
        {"[S]\n;K=comment\n", "S", "K", ""},
        {"\xEF\xBB\xBF[S]\nK=after a byte-order mark\n", "S", "K", "after a byte-order mark"},
        {"[S]\nK=\n", "S", "K", ""},
        {"[S]\nK\n", "S", "K", ""},
        {"[S]\nK=v\r\r\n", "S", "K", "v\r"},
        {"[S\nK=unclosed section header is not a section\n", "S", "K", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteAllBytes(profile.Path(), BytesOf(c.content));
        EXPECT_EQ(profile.Get(c.section, c.key), c.expected);
    }
}

TEST_F(ProfileTest, SurvivesGarbageAndKeepsItWhenWriting) {
    std::string garbage = "[S]\nK=kept\n";
    // The length 8 is needed because the string contains NUL bytes, which would otherwise end the
    // literal.
    garbage += std::string("\0\0\x01\xFF\xFE=\n", 8);
    garbage += "no equals sign at all\n[\n]\n[]\n=value without key\n\r\r\r\n";
    garbage += std::string(100000, 'x') + "\n";
    garbage += "[T]\nA=1";
    WriteAllBytes(profile.Path(), BytesOf(garbage));

    EXPECT_EQ(profile.Get("S", "K"), "kept");
    EXPECT_EQ(profile.Get("T", "A"), "1");
    EXPECT_EQ(profile.Get("S", "no equals sign at all"), "");

    profile.Write("T", "B", "2");
    profile.Write("S", "K", "changed");
    EXPECT_EQ(profile.Get("S", "K"), "changed");
    EXPECT_EQ(profile.Get("T", "A"), "1");
    EXPECT_EQ(profile.Get("T", "B"), "2");
    // Lines that are not ours stay in the file.
    EXPECT_NE(FileText().find(std::string(100000, 'x')), std::string::npos);
    EXPECT_NE(FileText().find("no equals sign at all\n"), std::string::npos);
}

// The reader takes one CR off a line that ends in CR LF; the writer puts it back, so a value
// ending in CRs, and every other line, survives any number of writes of other keys.
TEST_F(ProfileTest, HandEditedLineEndsSurviveWritesOfOtherKeys) {
    // Removing one CR from "K=v\r\r\r\n" gives "v\r\r". Five writes of another key, and deletes of
    // a key that does not exist, must leave that line and the comment unchanged.
    const std::string handEdited = "[S]\r\nK=v\r\r\r\n; note\r\n[T]\nA=1\r\n";
    WriteAllBytes(profile.Path(), BytesOf(handEdited));
    ASSERT_EQ(profile.Get("S", "K"), "v\r\r");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(profile.Write("T", "B", std::to_string(i)));
        ASSERT_TRUE(profile.Delete("U", "gone"));
        EXPECT_EQ(profile.Get("S", "K"), "v\r\r") << "after write " << i;
        EXPECT_EQ(profile.Get("T", "A"), "1");
    }
    // The added key B ends in a bare LF. Deleting it must restore the hand-edited bytes exactly.
    EXPECT_EQ(FileText(), "[S]\r\nK=v\r\r\r\n; note\r\n[T]\nA=1\r\nB=4\n");
    ASSERT_TRUE(profile.Delete("T", "B"));
    EXPECT_EQ(FileText(), handEdited);
}

TEST_F(ProfileTest, NewKeyJoinsTheEndOfItsSection) {
    WriteAllBytes(profile.Path(), BytesOf("; remembered names\n[S]\nA=1\n\n[T]\nX=9\n"));
    profile.Write("S", "B", "2");
    // The new key goes right after the last key of its section, before the blank line that
    // separates it from the next section.
    EXPECT_EQ(FileText(), "; remembered names\n[S]\nA=1\nB=2\n\n[T]\nX=9\n");
}

TEST_F(ProfileTest, FailedSaveLeavesThePreviousFileWhole) {
    profile.Write("LAST_FILE_USED", "LAST_FILE_NAME", "/home/ann/Biology.sdz");
    const auto before = ReadAllBytes(profile.Path());
    {
        test::FileSizeLimit limit(before.size() + 8);
        ASSERT_TRUE(limit.Active());
        // Inside this block both writes must fail and set an error. Afterwards the old bytes
        // remain, and the directory listing shows that no temporary file was left beside them.
        EXPECT_FALSE(profile.Write("LAST_FILE_USED", "LAST_FILE_NAME", std::string(500, 'p')));
        EXPECT_NE(profile.LastError(), "");
        EXPECT_FALSE(profile.Write("LAST_FILE_TEST", "PATH", std::string(500, 'q')));
    }
    EXPECT_EQ(ReadAllBytes(profile.Path()), before);
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"Ovelle.ini"});
    EXPECT_EQ(profile.Get("LAST_FILE_USED", "LAST_FILE_NAME"), "/home/ann/Biology.sdz");
}

TEST_F(ProfileTest, WritingMakesMissingDirectoriesPrivately) {
    Profile nested(dir.File("config/ovelle/Ovelle.ini"));
    nested.Write("S", "K", "v");
    EXPECT_EQ(nested.Get("S", "K"), "v");
    for (const char* sub : {"config", "config/ovelle"}) {
        struct stat st {};
        ASSERT_EQ(stat(dir.File(sub).c_str(), &st), 0) << sub;
        // The mask keeps only the permission bits, which must be owner-only for both new levels.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
}

TEST_F(ProfileTest, SomethingThatIsNotAFileIsNeitherReadNorReplaced) {
    // A FIFO and a directory sit at the profile path. Get must return empty without blocking, and
    // Write and Delete must neither replace nor remove either entry.
    ASSERT_EQ(mkfifo(dir.File("fifo.ini").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("dir.ini").c_str(), 0700), 0);
    for (const char* name : {"fifo.ini", "dir.ini"}) {
        SCOPED_TRACE(name);
        Profile odd(dir.File(name));
        EXPECT_EQ(odd.Get("S", "K"), "");  // and does not hang on the FIFO
        odd.Write("S", "K", "v");
        odd.Delete("S", "K");
        EXPECT_EQ(odd.Get("S", "K"), "");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.ini")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("dir.ini")));
    EXPECT_EQ(DirectoryEntries(dir.Path()), (std::vector<std::string>{"dir.ini", "fifo.ini"}));
}

TEST(ProfileDefaultPath, FollowsOvelleIniThenXdgThenHome) {
    struct Case {
        std::optional<std::string> ovelleIni, xdg, home;
        std::string expected;
    };
    // A non-empty OVELLE_INI is used as it is. Otherwise an absolute XDG_CONFIG_HOME, with or
    // without a trailing slash, gets ovelle/Ovelle.ini appended. An empty, relative or unset
    // XDG_CONFIG_HOME falls back to .config under HOME.
    const Case cases[] = {
        {"/tmp/t/Mine.ini", "/x", "/h", "/tmp/t/Mine.ini"},
        {"", "/x/cfg", "/h", "/x/cfg/ovelle/Ovelle.ini"},
        {std::nullopt, "/x/cfg/", "/h", "/x/cfg/ovelle/Ovelle.ini"},
        {std::nullopt, "", "/home/ann", "/home/ann/.config/ovelle/Ovelle.ini"},
        {std::nullopt, "relative/cfg", "/home/ann", "/home/ann/.config/ovelle/Ovelle.ini"},
        {std::nullopt, std::nullopt, "/home/bob", "/home/bob/.config/ovelle/Ovelle.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test::ScopedEnv ini("OVELLE_INI", c.ovelleIni);
        test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Profile::DefaultPath(), c.expected);
    }
}

}  // namespace
}  // namespace ovelle
