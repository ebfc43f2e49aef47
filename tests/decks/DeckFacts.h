#pragma once
// What the deck readers' tests share: the files other programs wrote, read whole, and the
// facts a chapter is expected to hold.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "decks/Deck.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {

// The bytes of a file, as one string.
inline std::string Slurp(const std::string& path) {
    return TextOf(ReadAllBytes(path));
}

// The path of a file of tests/decks/data, and the file's bytes.
inline std::string DataPath(const std::string& name) {
    return std::string(OVELLE_SOURCE_DIR) + "/tests/decks/data/" + name;
}
inline std::string Data(const std::string& name) {
    return Slurp(DataPath(name));
}

struct F {
    std::string q, a, e;
};

inline void ExpectFacts(const DeckChapter& chapter, const std::vector<F>& expected) {
    ASSERT_EQ(chapter.facts.size(), expected.size()) << chapter.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(chapter.facts[i].question, expected[i].q) << i;
        EXPECT_EQ(chapter.facts[i].answer, expected[i].a) << i;
        EXPECT_EQ(chapter.facts[i].example, expected[i].e) << i;
    }
}

}  // namespace ovelle::test
