// How a note's fields become a fact, and what is named when they cannot: a question that
// cannot be carried over leaves the note out, named by what it held, never a fact with an
// empty question; every file left out is named with its reason.

#include <gtest/gtest.h>

#include "decks/DeckMedia.h"
#include "decks/DeckPicture.h"
#include "decks/DeckStaging.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

// A table of cases feeds question, answer and example fields to DeckFactMaker and checks three
// things: whether a fact comes out, what its question is, and which summary lines the deck gains
// in leftOut. FakeSource stands behind the maker as its media source. It streams bytes for three
// names and answers false for every other name. Each case builds a fresh deck, budget, staging and
// maker over its own temporary folder, calls Make once and then Finish, so no case's lines carry
// into the next.
class FakeSource : public DeckMediaSource {
public:
    // Hands the whole file over as one piece and returns true. Names such as gone.png and gato.txt
    // fall through to false.
    bool Stream(const std::string& name,
                const std::function<void(std::string_view)>& piece) override {
        if (name == "there.wav") {
            piece("RIFF....WAVE");
            return true;
        }
        // Both picture names stream the same 1-by-1 picture, encoded as a 24-bit BMP. This gives
        // the captioned and two-picture cases real image bytes.
        if (name == "flag.png" || name == "sun.png") {
            Picture p;
            p.width = p.height = 1;
            p.pixels = {0xFF00FF00u};
            piece(EncodeBmp24(p));
            return true;
        }
        return false;
    }
};

// Builds a field from its text, then its picture names, then its sound names, in that order.
// Field("") is a field holding nothing.
ReducedHtml Field(std::string text, std::vector<std::string> pictures = {},
                  std::vector<std::string> sounds = {}) {
    return ReducedHtml{std::move(text), std::move(pictures), std::move(sounds)};
}

TEST(DeckFactMaker, NoFactWithoutAQuestionAndEveryDropNamed) {
    struct Case {
        const char* what;
        ReducedHtml q, a, e;
        std::optional<std::string> question;  // none: the note is left out
        std::vector<std::string> leftOut;
    };
    // Each leftOut entry is one whole summary line. The vector is compared whole and in order, so
    // an extra or reordered line fails the case.
    const std::vector<Case> cases = {
        {"text", Field("la casa"), Field("the house"), Field(""), "la casa", {}},
        {"a sound question",
         Field("", {}, {"there.wav"}),
         Field("hello"),
         Field(""),
         "there.wav",
         {}},
        {"a sound that does not play",
         Field("", {}, {"gato.txt"}),
         Field("cat"),
         Field(""),
         std::nullopt,
         {"1 sounds and videos the program cannot play (it plays WAV, MP3, OGG, Opus, M4A, AAC "
          "and FLAC sounds and AVI, MP4 and WebM videos): gato.txt",
          "1 notes left out because their question could not be carried over: gato.txt, answer "
          "\"cat\""}},
        {"a missing picture",
         Field("", {"gone.png"}),
         Field("gone"),
         Field(""),
         std::nullopt,
         {"1 media files the deck names but does not hold: gone.png",
          "1 notes left out because their question could not be carried over: gone.png, answer "
          "\"gone\""}},
        {"two pictures and no text",
         Field("", {"flag.png", "sun.png"}),
         Field(""),
         Field("which?"),
         std::nullopt,
         {"1 notes left out because their question could not be carried over: flag.png and "
          "sun.png, example \"which?\""}},
        {"only an answer",
         Field(""),
         Field("lonely"),
         Field(""),
         std::nullopt,
         {"1 notes left out because their question could not be carried over: answer "
          "\"lonely\""}},
        {"nothing at all",
         Field(""),
         Field(""),
         Field(""),
         std::nullopt,
         {"1 note holds no text or file at all and was passed over."}},
        // Text and a picture asked: the picture, captioned with the text.
        {"a captioned picture",
         Field("sun", {"sun.png"}),
         Field("yes"),
         Field("", {"flag.png"}),
         "sun.png",
         {}},
        {"a second file in a field",
         Field("sun"),
         Field("yes"),
         Field("there", {"flag.png"}),
         "sun",
         {"1 media files that did not fit a fact's fields (one file a field): flag.png in "
          "\"sun\""}},
    };
    for (const Case& c : cases) {
        Deck deck;
        FakeSource source;
        test::TempDir dir;
        DeckBudget budget(DeckLimits{}, dir.Path());
        DeckStaging staging(dir.Path());
        // The budget and the staging share the case's folder, so each case starts with nothing
        // staged.
        DeckFactMaker maker(deck, source, budget, staging);
        const std::optional<DeckFact> fact = maker.Make(c.q, c.a, c.e);
        // leftOut is compared only after Finish, so any lines the maker adds while finishing are
        // checked as well.
        maker.Finish();
        EXPECT_EQ(fact.has_value(), c.question.has_value()) << c.what;
        // The question is compared only when both sides hold a fact, since a mismatch in presence
        // is already reported above. The empty check holds the rule that no fact has an empty
        // question.
        if (fact && c.question) {
            EXPECT_EQ(fact->question, *c.question) << c.what;
            EXPECT_FALSE(fact->question.empty()) << c.what;
        }
        EXPECT_EQ(deck.leftOut, c.leftOut) << c.what;
    }
}

}  // namespace
}  // namespace ovelle
