/*
 * Tests MoveEntry, which moves the element at one index of a vector to another index and shifts
 * those in between by one place. It is checked with plain ints and with move-only unique_ptr
 * elements, none of which may be lost.
 */
#include "model/MoveEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovelle {
namespace {

TEST(MoveEntry, EntryEndsAtTheTargetInBothDirections) {
    struct Case {
        std::size_t from, to;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {5, 2, {0, 1, 5, 2, 3, 4, 6}},  // the others shift down
        {2, 5, {0, 1, 3, 4, 5, 2, 6}},  // the others shift up
        {0, 6, {1, 2, 3, 4, 5, 6, 0}}, {6, 0, {6, 0, 1, 2, 3, 4, 5}}, {3, 3, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<int> v{0, 1, 2, 3, 4, 5, 6};
        MoveEntry(v, c.from, c.to);
        EXPECT_EQ(v, c.expected) << c.from << " -> " << c.to;
    }
}

TEST(MoveEntry, MovesOwnedRecordsWithoutLosingAny) {
    std::vector<std::unique_ptr<int>> v;
    for (int i = 0; i < 4; ++i) {
        v.push_back(std::make_unique<int>(i));
    }
    MoveEntry(v, 0, 3);
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(v[static_cast<std::size_t>(i)], nullptr);
        // Moving index 0 to 3 turns 0,1,2,3 into 1,2,3,0, so slot i holds (i+1)%4.
        EXPECT_EQ(*v[static_cast<std::size_t>(i)], (i + 1) % 4);
    }
}

}  // namespace
}  // namespace ovelle
