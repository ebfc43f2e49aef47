// Mnemosyne 2 .cards files as Mnemosyne exports them (tests/decks/data/mnemosyne.cards, made
// by make-fixtures.sh with Debian's mnemosyne package).

#include <gtest/gtest.h>

#include "decks/DeckPicture.h"
#include "decks/DeckPrepare.h"
#include "decks/MnemosyneDeck.h"
#include "tests/decks/DeckFacts.h"

namespace ovelle {
namespace {

using test::Data;
using test::ExpectFacts;
using test::F;
using test::Slurp;

TEST(MnemosyneDeck, ReadsWhatMnemosyneExported) {
    Deck deck = ReadMnemosyneCards(
        Slurp(std::string(OVELLE_SOURCE_DIR) + "/tests/decks/data/mnemosyne.cards"), "shared", {});
    const std::vector<std::pair<std::string, std::vector<F>>> expected = {
        {"Spanish - Nouns", {{"la casa", "the house", ""}, {"perro", "dog & hound", ""}}},
        {"German",
         {{"gehen", "to go",
           "\xCB\x88\xC9\xA1"
           "e\xCB\x90\xC9\x99n\nirregular"},
          {"pic.png", "green", ""}}},
        {"shared", {{"La [house] es grande.", "casa", ""}, {"La casa es [...].", "grande", ""}}},
    };
    ASSERT_EQ(deck.chapters.size(), expected.size());
    for (std::size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(deck.chapters[c].name, expected[c].first);
        const auto& facts = expected[c].second;
        ASSERT_EQ(deck.chapters[c].facts.size(), facts.size()) << c;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            EXPECT_EQ(deck.chapters[c].facts[i].question, facts[i].q);
            EXPECT_EQ(deck.chapters[c].facts[i].answer, facts[i].a);
            EXPECT_EQ(deck.chapters[c].facts[i].example, facts[i].e);
        }
    }
    EXPECT_FALSE(deck.hadScheduling);
    EXPECT_EQ(deck.picturesConverted, 0u);
    ASSERT_EQ(deck.media.size(), 1u);
    EXPECT_EQ(Slurp(deck.media[0].path).substr(0, 4), "\x89PNG");  // as it came
    PrepareDeckMedia(deck, {.font = {}, .oldFormats = true});
    EXPECT_EQ(deck.chapters[1].facts[1].question, "pic.bmp");
    EXPECT_EQ(deck.picturesConverted, 1u);
    std::string why;
    const std::optional<Picture> pic = DecodeDeckPicture(test::Slurp(deck.media[0].path), why);
    ASSERT_TRUE(pic) << why;
    EXPECT_EQ(pic->width, 1024);  // 1200x900 made to fit 1024x768
    EXPECT_EQ(pic->height, 768);
    EXPECT_EQ(pic->At(500, 400), 0xFF00AA00u);
    EXPECT_TRUE(deck.leftOut.empty());
}

TEST(MnemosyneDeck, RefusesWhatIsNotACardsFile) {
    EXPECT_THROW(ReadMnemosyneCards("", "x", {}), DeckError);
    EXPECT_THROW(
        ReadMnemosyneCards(
            Slurp(std::string(OVELLE_SOURCE_DIR) + "/tests/decks/data/npm-basic.apkg"), "x", {}),
        DeckError);
}

}  // namespace
}  // namespace ovelle
