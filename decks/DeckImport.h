#pragma once
// Importing a deck file into a book, for the import screen and ovelle-tool alike. An import is all
// or nothing: the deck is read whole first, its media files are written into the book's multimedia
// folder under names not yet taken there (never elsewhere, never over a file), and only then do its
// chapters join the book.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "decks/CsvDeck.h"
#include "decks/Deck.h"
#include "decks/DeckFormats.h"
#include "model/Book.h"

namespace ovelle {

struct DeckRead {
    Deck deck;
    std::optional<CsvDeck> csv;  // the delimiter, header and columns used, for a CSV/TSV file
    std::string error;           // empty on success: the message the user is shown
    bool cancelled = false;
    bool Ok() const { return error.empty() && !cancelled; }
};

// Reads the whole deck file at `path`, by its format's reader (DeckFormats.h), under one
// DeckBudget (DeckBudget.h). Failures give "I
// cannot import the file:\n\n" + path + "\n\n" + what is wrong. `csv` applies to CSV/TSV files
// (a .tsv file defaults to tabs). Media are written as they are made to a staging folder in
// `stagingParent` (the book's folder, so its disk; the system's temporary folder when empty),
// which goes with the deck.
DeckRead ReadDeckFile(const std::string& path, const CsvOptions& csv = {},
                      const DeckProgress& progress = {}, const DeckLimits& limits = {},
                      const std::string& stagingParent = {});

// Where ReadDeckFile stages media for an import into `book`: the book's folder, or none.
std::string DeckStagingParent(const MPT_Book& book);

// The multimedia folder the book's files go to (BookMediaDir of the book), or, for a book that
// names none, the folder beside the learning file that ApplyDeck makes: the book's file name
// without ".sdz" followed by " media". Empty when the book has neither (a book never saved).
std::string DeckMediaFolder(const MPT_Book& book);

// Gives each media file a name not yet taken in `folder` (compared without regard to case)
// and writes the final names into the facts that use them, so a preview shows what is stored.
void PlaceDeckMedia(Deck& deck, const std::string& folder);

struct DeckApplied {
    std::size_t firstChapter = 0;  // index of the first chapter made
    std::size_t chapters = 0;
    std::size_t facts = 0;
    std::size_t mediaFiles = 0;
    std::vector<std::string> mediaPaths;  // the files written, for RemoveDeckMedia
    std::string madeFolder;               // the multimedia folder, when the import made it
    std::string error;  // empty on success; the book and the folder are then as before
    bool Ok() const { return error.empty(); }
};

// Adds the deck's chapters after `selected` (at the end when none), in order, each chapter a
// new one named by the deck's chapter; writes the media first. Chapters without facts are not
// made.
DeckApplied ApplyDeck(MPT_Book& book, Deck& deck, std::optional<std::size_t> selected);

// Removes the media files an import wrote, for an import that is not kept after all (the
// book it went into was not saved and is dropped).
void RemoveDeckMedia(const DeckApplied& applied);

// The summary lines the screen and the tool show after an import.
std::vector<std::string> DeckSummary(const Deck& deck, const DeckApplied& applied);

}  // namespace ovelle
