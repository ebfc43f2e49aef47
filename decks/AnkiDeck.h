#pragma once
// Anki packages: .apkg (decks) and .colpkg (a whole collection). Inside the zip, the
// collection is an SQLite file, "collection.anki21b" (zstd-compressed, the current layout),
// "collection.anki21" or "collection.anki2" (older), read in that order of preference; the
// media list ("media") is JSON in older packages and zstd-compressed protobuf in newer ones.
// One chapter per deck ("A::B" becomes "A - B"; a card in a filtered deck counts in its home
// deck); of the fields the card templates show, a note's first is the question, its second the
// answer and the others the example; a cloze note gives one fact per cloze number.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "decks/Deck.h"
#include "decks/DeckStaging.h"
#include "decks/DeckZip.h"

namespace ovelle {

// Media are written to a staging folder in the system's temporary folder.
Deck ReadAnkiPackage(std::string_view bytes, const DeckLimits& limits,
                     const DeckProgress& progress = {});
// The package open in `zip`, under its budget; media are written to `staging`.
Deck ReadAnkiPackage(DeckZip& zip, const std::shared_ptr<DeckStaging>& staging,
                     const DeckProgress& progress = {});

// The package's media list: the zip entry that holds each media file, by the name fields use.
struct AnkiMediaEntry {
    std::string entry;
    std::string name;
};
// `media` is the "media" entry as stored (JSON, or zstd-compressed protobuf). Throws DeckError
// when it is neither.
std::vector<AnkiMediaEntry> ReadAnkiMediaList(std::string_view media, std::size_t limit);

// Which of a note type's fields its card templates show as content: a field named only in a
// section ("{{#Add Reverse}}...{{/Add Reverse}}") switches a card on and is no content. All
// are shown when the templates name none.
std::vector<bool> AnkiFieldsShown(const std::vector<std::string>& names,
                                  const std::string& templates);

// A cloze note's text as the facts it gives: for each cloze number in order, the text with
// that number's clozes as "[...]" (or "[hint]") and the others as their text, and the
// number's cloze texts joined by ", " as the answer. Clozes may nest, as Anki shows them: the
// card of the outer number hides the whole, the inner number's card only its part.
struct ClozeFact {
    std::string question;
    std::string answer;
};
std::vector<ClozeFact> ClozeFacts(const std::string& text);

}  // namespace ovelle
