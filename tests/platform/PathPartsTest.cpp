/*
 * Checks the three path splitters against a table of paths, and checks that AsciiLower changes
 * only ASCII letters.
 */
#include "platform/PathParts.h"

#include <gtest/gtest.h>

namespace ovelle {
namespace {

TEST(PathParts, SplitsChosenPaths) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // The directory keeps its trailing slash. The extension is whatever follows the last dot of
    // the file name alone, so a dot in a directory or at the very end gives none.
    const Case cases[] = {
        {"/media/pics/Dog.BMP", "/media/pics/", "Dog.BMP", "BMP"},
        {"/books/biology.sdz", "/books/", "biology.sdz", "sdz"},
        {"/books.old/notes", "/books.old/", "notes", ""},  // a dot in a directory is no extension
        {"archive.tar.gz", "", "archive.tar.gz", "gz"},
        {"/trailing/", "/trailing/", "", ""},
        {"/x/name.", "/x/", "name.", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
    }
}

TEST(PathParts, LowersOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLower("SDZ.Wav"), "sdz.wav");
    // Bytes at or above 0x80 are left alone, so multi-byte UTF-8 and single-byte Windows-1252 text
    // are not altered.
    EXPECT_EQ(AsciiLower("\xC3\x89T\xC9"), "\xC3\x89t\xC9");  // UTF-8 and Windows-1252 bytes stay
}

}  // namespace
}  // namespace ovelle
