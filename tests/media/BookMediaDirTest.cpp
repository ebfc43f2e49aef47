#include "media/core/BookMediaDir.h"

#include <gtest/gtest.h>

namespace ovelle {
namespace {

TEST(BookMediaDir, ARelativeOrEmptyDirectoryIsTakenFromTheBooksFolder) {
    struct Case {
        const char* mediaDir;
        const char* bookFile;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/sam/media/", "/books/b.sdz", "/home/sam/media/"},  // full paths stay
        {"", "/books/b.sdz", "/books/"},  // none set: the book's own folder
        {"", "", ""},                     // and for a book not yet saved, none
        {"media/", "/books/b.sdz", "/books/media/"},
        {"../shared/", "/books/b.sdz", "/books/../shared/"},
        {"media/", "", "media/"},  // a book not yet saved has no folder
    };
    for (const Case& k : cases) {
        EXPECT_EQ(BookMediaDir(k.mediaDir, k.bookFile), k.expected) << k.mediaDir;
    }
}

}  // namespace
}  // namespace ovelle
