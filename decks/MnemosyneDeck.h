#pragma once
// Mnemosyne 2 .cards files: a zip holding "cards.xml" (Mnemosyne's openSM2sync log of tags,
// facts and cards) and the media files its fields name. The front (or foreign word, or cloze
// text) is the question, the back (or meaning) the answer; a sentence gives one fact per gap
// (the word and the meaning the answer), a map the marked map and the place's name; notes
// Mnemosyne took from Anki are read as Anki shows them. A card's first tag names its chapter,
// untagged cards go to a chapter named by the file.

#include <memory>
#include <string>
#include <string_view>

#include "decks/Deck.h"
#include "decks/DeckStaging.h"
#include "decks/DeckZip.h"

namespace ovelle {

// A field as Mnemosyne renders it: its line breaks as <br> (except inside lists, tables,
// LaTeX, scripts and text areas), and a "<" that opens no tag (no ">" before the next "<" or
// the end) as text.
std::string MnemosyneHtml(std::string_view text);

// Media are written to a staging folder in the system's temporary folder.
Deck ReadMnemosyneCards(std::string_view bytes, const std::string& fallbackTitle,
                        const DeckLimits& limits, const DeckProgress& progress = {});
// The file open in `zip`, under its budget; media are written to `staging`.
Deck ReadMnemosyneCards(DeckZip& zip, const std::string& fallbackTitle,
                        const std::shared_ptr<DeckStaging>& staging,
                        const DeckProgress& progress = {});

}  // namespace ovelle
