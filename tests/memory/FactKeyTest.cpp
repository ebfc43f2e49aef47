// When two facts are the same fact to spaced review: the same decoded, normalised question,
// answer and example, whatever bytes hold them, and never by running one field into the next.

#include "memory/FactKey.h"

#include <gtest/gtest.h>

#include "memory/KeyIndex.h"

#include "tests/memory/ReviewBooks.h"

namespace ovelle::memory {
namespace {

MPT_Fact Fact(const std::string& q, const std::string& a, const std::string& e = "") {
    MPT_Fact fact;
    fact.m_question = q;
    fact.m_answer = a;
    fact.m_example = e;
    return fact;
}

TEST(FactKey, SameFactOrNot) {
    struct Case {
        MPT_Fact a;
        MPT_Fact b;
        bool same;
    };
    const Case cases[] = {
        {Fact("Espa\xC3\xB1"
              "a",
              "Spain"),
         Fact("Espa\xF1"
              "a",
              "Spain"),
         true},  // 1252 bytes
        {Fact("Espa\xC3\xB1"
              "a",
              "Spain"),
         Fact("Espan\xCC\x83"
              "a",
              "Spain"),
         true},  // NFD
        {Fact("perro", "dog"), Fact("perro", "dog", ""), true},
        {Fact("perro", "dog"), Fact("Perro", "dog"), false},  // case counts
        {Fact("perro", "dog"), Fact("perro ", "dog"), false},
        {Fact("ab", "c"), Fact("a", "bc"), false},  // no field runs into the next
        {Fact("a", "b", "c"), Fact("a", "bc"), false},
        {Fact("perro", "dog", "x.bmp"), Fact("perro", "dog", "y.bmp"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FactKeyOf(c.a) == FactKeyOf(c.b), c.same)
            << c.a.m_question << "/" << c.a.m_answer << " vs " << c.b.m_question << "/"
            << c.b.m_answer;
    }
}

TEST(FactKey, EqualFactsAndChaptersAreCountedInBookOrder) {
    auto book = test::MakeBook({{"Words", {{"a", "1"}, {"b", "2"}, {"a", "1"}}},
                                {"words", {{"a", "1"}}},
                                {"Words", {{"b", "2"}}}});
    const std::vector<KeyedChapter> keys = KeysOf(*book);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].occurrence, 1);
    EXPECT_EQ(keys[1].occurrence, 1);  // another description
    EXPECT_EQ(keys[2].occurrence, 2);
    EXPECT_EQ(keys[0].facts[0].occurrence, 1);
    EXPECT_EQ(keys[0].facts[1].occurrence, 1);
    EXPECT_EQ(keys[0].facts[2].occurrence, 2);
    EXPECT_EQ(keys[1].facts[0].occurrence, 3);  // across chapters
    EXPECT_EQ(keys[2].facts[0].occurrence, 2);
}

}  // namespace
}  // namespace ovelle::memory

namespace ovelle::memory {
namespace {

// The index past the size it was made for: every key still found, with its own value.
TEST(KeyIndex, FindsEveryKeyAfterGrowing) {
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) {
        keys.push_back("key " + std::to_string(i % 500));
    }
    KeyIndex<int> index(1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        index(keys[i], static_cast<std::int64_t>(i / 500)) = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int* found = index.Find(keys[i], static_cast<std::int64_t>(i / 500));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, static_cast<int>(i));
    }
    EXPECT_EQ(index.Find("key 7", 2), nullptr);
    EXPECT_EQ(index.Find("key 500", 0), nullptr);
}

}  // namespace
}  // namespace ovelle::memory
