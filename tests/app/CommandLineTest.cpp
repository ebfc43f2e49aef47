// The learning file named on the command line, made absolute.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace ovelle {
namespace {

TEST(CommandLineTest, NamesTheFileAbsolutely) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"book.sdz"}, "/home/ann/book.sdz"},
        {{"/srv/books/book.sdz"}, "/srv/books/book.sdz"},
        {{"sub/book.sdz"}, "/home/ann/sub/book.sdz"},
        {{"../shared/book.sdz"}, "/home/ann/../shared/book.sdz"},
        {{"my", "book.sdz"}, "/home/ann/my book.sdz"},  // unquoted blanks: still one file
        {{"/tmp/a b.sdz"}, "/tmp/a b.sdz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastFileFromCommandLine(c.args, "/home/ann"), c.expected)
            << (c.args.empty() ? "" : c.args.front());
    }
}

}  // namespace
}  // namespace ovelle
