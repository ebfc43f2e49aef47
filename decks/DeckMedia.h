#pragma once
// How the fields of a note (Anki) or card (Mnemosyne), reduced from HTML, become a fact by the
// book's rules: the question is text or one picture, sound or video; the answer text or one
// sound; the example text or one picture, sound or video. Media keep their bytes (a picture is
// checked by decoding it; an SVG drawing is drawn later, by PrepareDeckMedia). Each media file is
// written to the import's staging folder as it is made, under the import's budget. What does not
// fit is named in the summary, and so is a note with a field longer than a book's text may be.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decks/Deck.h"
#include "decks/DeckBudget.h"
#include "decks/DeckStaging.h"
#include "decks/DeckText.h"

namespace ovelle {

// Where the media files a deck names are: the package's own files, by the name its fields use.
class DeckMediaSource {
public:
    virtual ~DeckMediaSource() = default;
    // Passes the file's bytes to `piece` as they are unpacked; false when the package has no
    // file of that name. Throws DeckError when the package itself is broken or over its
    // budget.
    virtual bool Stream(const std::string& name,
                        const std::function<void(std::string_view)>& piece) = 0;
};

// A bare, safe file name for the multimedia folder: the part after the last '/' or '\\', only
// letters, digits, '.', '-' and '_' (others become '_'), no leading dot, at most 64 bytes,
// ending in `extension` (lower case, without the dot).
std::string SafeMediaName(const std::string& name, const std::string& extension);

class DeckFactMaker {
public:
    DeckFactMaker(Deck& deck, DeckMediaSource& source, DeckBudget& budget, DeckStaging& staging)
        : m_deck(deck), m_source(source), m_budget(budget), m_staging(staging) {}

    // `example` holds the other fields joined. Returns the fact; media it needed are added to
    // the deck once each, however many facts name them. None when the question would be empty
    // (it was a sound that does not play, a missing file, or nothing): the note is then left
    // out and named by what it held, never made into a fact no one can answer. None too, with
    // a summary line, for a note whose field is longer than a book's text may be (the book
    // could not be saved).
    std::optional<DeckFact> Make(const ReducedHtml& question, const ReducedHtml& answer,
                                 const ReducedHtml& example);

    // Names something not carried over under `reason` (lines are grouped by reason, every
    // name listed).
    void Leave(const std::string& reason, const std::string& what);

    // Adds the summary lines of what was left out to the deck. Call once, at the end.
    void Finish();

    // A field's text on one line, cut to a length a summary line can hold.
    static std::string Shorten(const std::string& text);

private:
    enum class Kind { Picture, Sound, Video, Unplayable };
    struct Wanted {
        std::string name;
        Kind kind;
    };
    static std::vector<Wanted> MediaOf(const ReducedHtml& field);
    // The deck's index of the media file, reading and converting it the first time.
    std::optional<std::size_t> Take(const Wanted& media);

    Deck& m_deck;
    DeckMediaSource& m_source;
    DeckBudget& m_budget;
    DeckStaging& m_staging;
    std::map<std::string, std::optional<std::size_t>> m_taken;
    std::map<std::string, std::size_t> m_names;  // safe name (lower case) -> times used
    std::map<std::string, std::vector<std::string>> m_left;
    std::vector<std::string> m_leftOrder;
    std::size_t m_empty = 0;  // notes with nothing at all in them
};

}  // namespace ovelle
