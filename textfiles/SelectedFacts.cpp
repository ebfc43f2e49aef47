/*
 * Turns a user's index list into pointers to the chapter's facts, sorted, deduplicated and kept
 * within the chapter.
 */
#include "textfiles/SelectedFacts.h"

#include <algorithm>

#include "model/Book.h"

namespace ovelle {

std::vector<const MPT_Fact*> SelectedFacts(const MPT_Chapter& chapter,
                                           std::span<const std::size_t> indices) {
    std::vector<std::size_t> sorted(indices.begin(), indices.end());
    std::sort(sorted.begin(), sorted.end());
    // Example: {4, 1, 4, 9} on a five-fact chapter gives facts 1 and 4.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<const MPT_Fact*> facts;
    for (const std::size_t index : sorted) {
        if (index < chapter.m_facts.size()) {
            facts.push_back(&chapter.m_facts[index]);
        }
    }
    return facts;
}

}  // namespace ovelle
