/*
 * Counts the facts of a deck by summing every chapter's list.
 */
#include "decks/Deck.h"

namespace ovelle {

std::size_t Deck::FactCount() const {
    std::size_t n = 0;
    for (const DeckChapter& c : chapters) {
        n += c.facts.size();
    }
    return n;
}

}  // namespace ovelle
