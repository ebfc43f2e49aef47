#pragma once
// A deck read from another program's file, before it joins a book: chapters of facts, the
// media files they name, and what could not be carried over. Reading never touches the book or
// the disk; ApplyDeck (DeckImport.h) does both, all at once.

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovelle {

// One media file a fact names, held in memory until the import is applied. `name` is a safe
// bare file name; PlaceDeckMedia may change it to one not yet taken in the multimedia folder.
struct DeckMedia {
    std::string name;
    std::string bytes;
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

// Caps on what one import may unpack, so a small hostile file cannot fill memory.
struct DeckLimits {
    std::size_t maxFileBytes = std::size_t{1} << 30;      // the deck file itself
    std::size_t maxUnpackedBytes = std::size_t{1} << 30;  // all entries read from a zip
    std::size_t maxEntryBytes = std::size_t{512} << 20;   // one entry
    std::size_t maxRatio = 200;                           // unpacked / packed, per entry
    std::size_t maxFacts = 2'000'000;
};

}  // namespace ovelle
