/*
 * Tests MakeMediaPath and MediaKindOf. MakeMediaPath joins a folder and a stored name into two
 * results: a shown text that is the two put together unchanged, and an optional file to open. The
 * file is empty whenever the name or a symbolic link under the folder could lead outside it.
 * MediaKindOf sorts a name into picture, sound, video or text by how it ends.
 */
#include "media/core/MediaPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

// Shown text and file differ in two ways: the file turns backslashes into slashes, and it is empty
// for a ".." part, a leading slash or backslash, or a NUL byte.
TEST(MediaPath, StoredNamesStayInsideTheDirectory) {
    struct Case {
        const char* dir;
        const char* name;
        const char* shown;
        std::optional<std::string> file;
    };
    // An empty folder gives the name back as it stands. An absolute name is still refused, so
    // having no folder yet does not open the whole disk.
    const Case cases[] = {
        {"/m/", "Dog.bmp", "/m/Dog.bmp", "/m/Dog.bmp"},
        {"/m/", "sub\\pic.bmp", "/m/sub\\pic.bmp", "/m/sub/pic.bmp"},
        {"/m/", "sub/pic.bmp", "/m/sub/pic.bmp", "/m/sub/pic.bmp"},
        {"/m/", "", "/m/", "/m/"},
        {"", "", "", ""},
        {"", "Dog.bmp", "Dog.bmp", "Dog.bmp"},  // no directory yet: the name as it is
        {"/m/", "..dog.wav", "/m/..dog.wav", "/m/..dog.wav"},  // only a ".." part counts
        {"/m/", "a..b/c.wav", "/m/a..b/c.wav", "/m/a..b/c.wav"},
        {"/m/", "../secret.wav", "/m/../secret.wav", std::nullopt},
        {"/m/", "..\\secret.wav", "/m/..\\secret.wav", std::nullopt},
        {"/m/", "sub\\..\\..\\x.bmp", "/m/sub\\..\\..\\x.bmp", std::nullopt},
        {"/m/", "sub/..", "/m/sub/..", std::nullopt},
        {"/m/", "..", "/m/..", std::nullopt},
        {"/m/", "/etc/passwd", "/m//etc/passwd", std::nullopt},
        {"/m/", "\\etc\\passwd", "/m/\\etc\\passwd", std::nullopt},
        {"", "/etc/passwd", "/etc/passwd", std::nullopt},
    };
    for (const Case& k : cases) {
        const MediaPath path = MakeMediaPath(k.dir, k.name);
        EXPECT_EQ(path.shown, k.shown) << k.name;
        EXPECT_EQ(path.file, k.file) << k.name;
    }
    // The length 7 keeps the NUL byte in the string. Built from the literal alone, the string
    // would end at the NUL and read as "a".
    EXPECT_EQ(MakeMediaPath("/m/", std::string("a\0b.wav", 7)).file, std::nullopt);
}

// A multimedia folder with links of every kind in it, next to a folder it must not reach.
TEST(MediaPath, SymbolicLinksMayNotLeadOutOfTheDirectory) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    // The trailing slash is needed because the folder and the name are joined as given, with no
    // separator added.
    const std::string media = dir.File("media") + "/";
    fs::create_directories(media + "sub");
    fs::create_directories(dir.File("outside"));
    test::WriteAllBytes(media + "in.bmp", test::BytesOf("BM"));
    test::WriteAllBytes(media + "sub/deep.wav", test::BytesOf("RIFF"));
    test::WriteAllBytes(dir.File("outside/secret.bmp"), test::BytesOf("BM"));
    // Relative link targets are resolved from the link's own folder, media, so "in.bmp" names
    // media/in.bmp.
    fs::create_symlink("in.bmp", media + "same.bmp");
    fs::create_symlink("sub/deep.wav", media + "down.wav");
    fs::create_symlink("../outside/secret.bmp", media + "leave.bmp");
    fs::create_symlink(dir.File("outside/secret.bmp"), media + "absolute.bmp");
    fs::create_symlink("sub", media + "folder");
    fs::create_symlink("../outside", media + "away");
    // loop1 and loop2 point at each other, so resolving them never ends. The expected result for
    // them is no file.
    fs::create_symlink("loop2.bmp", media + "loop1.bmp");
    fs::create_symlink("loop1.bmp", media + "loop2.bmp");
    fs::create_symlink("../outside/none.bmp", media + "dangling.bmp");
    // The multimedia folder itself reached through a link: inside is where it really is.
    fs::create_symlink("media", dir.File("linked"));
    // Expected files inside the folder are written in this fully resolved form, so a result is the
    // real place a name leads to, not the joined text.
    const std::string real = fs::canonical(media).string() + "/";

    struct Case {
        const char* name;
        std::string dir;
        const char* stored;
        std::optional<std::string> file;
    };
    // A missing plain file comes back as the unresolved joined path, so it can still be named,
    // while a link that leads nowhere is refused.
    const Case cases[] = {
        {"plain file", media, "in.bmp", real + "in.bmp"},
        {"inside to inside", media, "same.bmp", real + "in.bmp"},
        {"inside to a sub-folder", media, "down.wav", real + "sub/deep.wav"},
        {"inside to outside", media, "leave.bmp", std::nullopt},
        {"absolute link to outside", media, "absolute.bmp", std::nullopt},
        {"link to a folder inside", media, "folder\\deep.wav", real + "sub/deep.wav"},
        {"link to a folder outside", media, "away\\secret.bmp", std::nullopt},
        {"a loop", media, "loop1.bmp", std::nullopt},
        {"a link to nothing yet", media, "dangling.bmp", std::nullopt},
        {"missing file", media, "none.bmp", media + "none.bmp"},
        {"folder named through a link", dir.File("linked") + "/", "in.bmp", real + "in.bmp"},
        {"the folder itself", media, "sub", real + "sub"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(MakeMediaPath(k.dir, k.stored).file, k.file) << k.name;
    }
}

// Bitmaps, WAV and AVI files by their last three characters as learning files have always
// had them; the other formats by their extension.
TEST(MediaPath, KindByTheLastThreeCharactersOrTheExtension) {
    struct Case {
        const char* name;
        MediaKind kind;
    };
    // Bitmap, WAV and AVI names are matched on their last three characters in any case, even with
    // no dot ("xavi", "dogbmp"). The other formats need a name before a dot and a known extension
    // ending the name. "mp3", ".mp3", "a.mp3/x", "a.mp33" and "sun.svg" all fall to text.
    const Case cases[] = {
        {"Dog.bmp", MediaKind::Picture},
        {"Dog.BMP", MediaKind::Picture},
        {"bark.WaV", MediaKind::Sound},
        {"clip.avi", MediaKind::Video},
        {"xavi", MediaKind::Video},
        {"dogbmp", MediaKind::Picture},
        {"notes.txt", MediaKind::Text},
        {"av", MediaKind::Text},
        {"", MediaKind::Text},
        {"song.mp3", MediaKind::Sound},
        {"uno.MP3", MediaKind::Sound},
        {"a.ogg", MediaKind::Sound},
        {"a.oga", MediaKind::Sound},
        {"a.opus", MediaKind::Sound},
        {"a.m4a", MediaKind::Sound},
        {"a.aac", MediaKind::Sound},
        {"a.flac", MediaKind::Sound},
        {"sun.png", MediaKind::Picture},
        {"sun.JPG", MediaKind::Picture},
        {"sun.jpeg", MediaKind::Picture},
        {"sun.gif", MediaKind::Picture},
        {"sun.webp", MediaKind::Picture},
        {"clip.mp4", MediaKind::Video},
        {"clip.WebM", MediaKind::Video},
        {"my song.mp3", MediaKind::Sound},
        {"mp3", MediaKind::Text},
        {".mp3", MediaKind::Text},
        {"I like mp3", MediaKind::Text},
        {"a.mp3/x", MediaKind::Text},
        {"a.mp3\\x", MediaKind::Text},
        {"sun.svg", MediaKind::Text},
        {"a.mp33", MediaKind::Text},
        {"sun.png.txt", MediaKind::Text},
        {"version 1.0", MediaKind::Text},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(MediaKindOf(k.name), k.kind) << k.name;
    }
}

}  // namespace
}  // namespace ovelle
