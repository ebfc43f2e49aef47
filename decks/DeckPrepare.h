#pragma once
// The last step before a deck's media are written: question pictures with their text drawn
// beneath (DeckCaption.h), SVG drawings drawn into PNG pictures, and, for the old Windows
// program, pictures made into 24-bit bitmaps within 1024 by 768 and sounds into 16-bit PCM WAV
// files, mono, 22,050 Hz. Otherwise media are kept as they came. The drawing and converting is
// done by the helper program ovelle-convert (DeckConverter.h), never in this process. Files no
// fact names any more are dropped; each conversion is named in Deck::converted, each failure in
// Deck::leftOut; a note whose question was a drawing that cannot be drawn is left out.

#include "decks/Deck.h"
#include "decks/DeckCaption.h"
#include "decks/DeckConverter.h"
#include "model/Book.h"

namespace ovelle {

struct DeckMediaOptions {
    CaptionFont font;         // the book's
    bool oldFormats = false;  // BMP and WAV files only, as the old Windows program plays
    DeckConverterLimits converter;
};

// The book's font and the choice of formats.
DeckMediaOptions DeckMediaOptionsFor(const MPT_Book& book, bool oldFormats);

// `progress` is told how far the work has come (0 to 1); false cancels (DeckCancelled). Must
// run before ApplyDeck.
void PrepareDeckMedia(Deck& deck, const DeckMediaOptions& options,
                      const DeckProgress& progress = {});

}  // namespace ovelle
