#pragma once
// The move gesture of both lists: the entry at `from` ends at position `to`, the entries in
// between shift by one toward the gap. Both indices must be valid.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ovelle {

template <typename T>
void MoveEntry(std::vector<T>& entries, std::size_t from, std::size_t to) {
    const auto begin = entries.begin();
    if (from < to) {
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    } else if (to < from) {
        std::rotate(begin + to, begin + from, begin + from + 1);
    }
}

}  // namespace ovelle
