#pragma once
// Mnemosyne 2 .cards files: a zip holding "cards.xml" (Mnemosyne's openSM2sync log of tags,
// facts and cards) and the media files its fields name. The front (or foreign word, or cloze
// text) is the question, the back (or meaning) the answer; a card's first tag names its
// chapter, untagged cards go to a chapter named by the file.

#include <string>
#include <string_view>

#include "decks/Deck.h"

namespace ovelle {

Deck ReadMnemosyneCards(std::string_view bytes, const std::string& fallbackTitle,
                        const DeckLimits& limits, const DeckProgress& progress = {});

}  // namespace ovelle
