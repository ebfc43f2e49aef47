#pragma once
// A deck read from another program's file, before it joins a book: chapters of facts, the
// media files they name, and what could not be carried over. Reading never touches the book or
// the disk beyond its own staging folder; ApplyDeck (DeckImport.h) does both, all at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Archive.h"

namespace ovelle {

class DeckStaging;
class MPT_Chapter;

// One media file a fact names. It is written to the import's staging folder as it is read
// (DeckStaging.h), so a deck's media are never all held in memory; `path` is that file and
// `name` a safe bare file name, which PlaceDeckMedia may change to one not yet taken in the
// multimedia folder.
struct DeckMedia {
    std::string name;
    std::string path;
    std::uint64_t size = 0;
    // For an SVG drawing, its name in the deck: `path` holds the drawing until PrepareDeckMedia
    // has it drawn into the picture `name` names. Empty otherwise.
    std::string drawnFrom;
};

// A fact's three fields, UTF-8. A field that is a media file holds its index in Deck::media
// (kNoMedia otherwise); its text is then the media file's name.
struct DeckFact {
    static constexpr std::size_t kNoMedia = static_cast<std::size_t>(-1);
    std::string question;
    std::string answer;
    std::string example;
    std::array<std::size_t, 3> media{kNoMedia, kNoMedia, kNoMedia};
    // A question picture's text, to be set beneath it (PrepareDeckMedia); empty for none.
    std::string caption;
    // For an image occlusion card, its masks (OcclusionFileText), drawn over the question
    // picture by PrepareDeckMedia; empty for none.
    std::string occlusion;
};

struct DeckChapter {
    std::string name;
    std::vector<DeckFact> facts;
};

struct Deck {
    std::vector<DeckChapter> chapters;
    std::vector<DeckMedia> media;
    // What could not be carried over, one line each, for the summary.
    std::vector<std::string> leftOut;
    std::size_t picturesConverted = 0;
    // Media files kept in another format, each "name to new name", for the summary.
    std::vector<std::string> converted;
    // The file held review history (Anki, Mnemosyne), which is not carried over.
    bool hadScheduling = false;
    // Where `media` are written; removed, with what is left in it, with the deck.
    std::shared_ptr<DeckStaging> staging;

    std::size_t FactCount() const;
};

// A file that cannot be read as the deck it claims to be. The message names what is wrong,
// in the program's words; the caller adds the file's name.
class DeckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Told how far reading has come (0 to 1); returns false to cancel, which throws DeckCancelled.
using DeckProgress = std::function<bool(double)>;

class DeckCancelled : public std::runtime_error {
public:
    DeckCancelled() : std::runtime_error("cancelled") {}
};

// What one import may take, so that a small hostile file can fill neither memory nor disk
// and any deck imports within about 512 MiB of memory. DeckBudget.h holds the rules.
struct DeckLimits {
    std::uint64_t maxFileBytes = std::uint64_t{1} << 30;       // a zip deck file (read, not held)
    std::uint64_t maxTextFileBytes = std::uint64_t{96} << 20;  // a CSV, TSV or KVTML file, held
    std::uint64_t maxUnpackedBytes = std::uint64_t{4} << 30;   // unpacked from a package, in all
    std::uint64_t diskReserve = std::uint64_t{512} << 20;      // free space an import leaves
    std::uint64_t maxEntryBytes = std::uint64_t{128} << 20;    // an entry held in memory whole
    std::uint64_t bombRatio = 100;                             // unpacked / stored, per entry
    std::uint64_t bombFloor = std::uint64_t{16} << 20;         // ... once beyond this
    std::uint64_t maxHeldBytes = std::uint64_t{256} << 20;     // the facts' text and records
    // Everything the import holds at once, in all: what is read whole (a collection, a text
    // file, a picture), SQLite's cache and the row it reads, the note in hand, a picture
    // decoded, and the facts. What is left of 512 MiB is the program's own and the slack of
    // the libraries' working copies of the item in hand.
    std::uint64_t maxMemoryBytes = std::uint64_t{384} << 20;
    std::size_t maxFacts = 2'000'000;
    // A field longer than a book's text may be would leave the book unsaveable: its note is
    // left out.
    std::uint64_t maxFieldBytes = kMaxStoredTextBytes;
};

// Facts going to another program's file: a chapter, whole or some of its facts.
struct ExportPart {
    const MPT_Chapter* chapter = nullptr;
    std::vector<std::size_t> facts;  // indices into the chapter; empty for all its facts
};

}  // namespace ovelle
