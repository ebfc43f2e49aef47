#include "media/core/MediaPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ovelle {
namespace {

TEST(MediaPath, StoredNamesStayInsideTheDirectory) {
    struct Case {
        const char* dir;
        const char* name;
        const char* shown;
        std::optional<std::string> file;
    };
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
    EXPECT_EQ(MakeMediaPath("/m/", std::string("a\0b.wav", 7)).file, std::nullopt);
}

TEST(MediaPath, KindByTheLastThreeCharacters) {
    struct Case {
        const char* name;
        MediaKind kind;
    };
    const Case cases[] = {
        {"Dog.bmp", MediaKind::Picture}, {"Dog.BMP", MediaKind::Picture},
        {"bark.WaV", MediaKind::Sound},  {"clip.avi", MediaKind::Video},
        {"xavi", MediaKind::Video},      {"song.mp3", MediaKind::Text},
        {"notes.txt", MediaKind::Text},  {"av", MediaKind::Text},
        {"", MediaKind::Text},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(MediaKindOf(k.name), k.kind) << k.name;
    }
}

}  // namespace
}  // namespace ovelle
