// Mnemosyne 2 .cards files as Mnemosyne exports them (tests/decks/data/mnemosyne.cards, made
// by make-fixtures.sh with Debian's mnemosyne package).

#include <gtest/gtest.h>

#include "decks/DeckPicture.h"
#include "decks/DeckPrepare.h"
#include "decks/MnemosyneDeck.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"

namespace ovelle {
namespace {

using test::Data;
using test::ExpectFacts;
using test::F;
using test::Slurp;

TEST(MnemosyneDeck, ReadsWhatMnemosyneExported) {
    Deck deck = ReadMnemosyneCards(Data("mnemosyne.cards"), "shared", {});
    const std::vector<std::pair<std::string, std::vector<F>>> expected = {
        {"Spanish - Nouns", {{"la casa", "the house", ""}, {"perro", "dog & hound", ""}}},
        {"German",
         {{"gehen", "to go",
           "\xCB\x88\xC9\xA1"
           "e\xCB\x90\xC9\x99n\nirregular"},
          {"pic.png", "green", ""}}},
        {"shared", {{"La [house] es grande.", "casa", ""}, {"La casa es [...].", "grande", ""}}},
        // A "<" that opens no tag is text; a line break stays one.
        {"Maths", {{"if a<b then", "a is less\nthan b", ""}}},
        // A sentence: the gap asked, the word and the meaning the answer; without a gap the
        // sentence and its meaning.
        {"Sentences",
         {{"Voy a la [place].", "biblioteca\nI am going to the library.",
           "boj a la \xCE\xB2i\xCE\xB2ljo\xCB\x88teka\nir a"},
          {"Hola.", "Hello.", ""}}},
        // A map: the marked map asks for the place.
        {"Maps", {{"europe-paris.png", "Paris", ""}}},
        // The Anki package Mnemosyne imported, as Anki shows it: a nested cloze one fact per
        // number.
        {"Languages - Spanish",
         {{"la casa", "the house", ""},
          {"caf\xC3\xA9 & t\xC3\xA9\ntwo words", "coffee <and> tea", ""},
          {"flag.png", "which flag?", ""},
          {"hola", "hola.wav", ""},
          {"perro", "dog", ""},
          {"gato", "cat", ""},
          {"x", "y\nz", ""},
          {"[...].", "Paris is in France", "capital"},
          {"Paris is in [...].", "France", "capital"}}},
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
    ASSERT_EQ(deck.media.size(), 4u);
    EXPECT_EQ(Slurp(deck.media[0].path).substr(0, 4), "\x89PNG");  // as it came
    PrepareDeckMedia(deck, {.font = {}, .oldFormats = true, .converter = {}});
    EXPECT_EQ(deck.chapters[1].facts[1].question, "pic.bmp");
    EXPECT_EQ(deck.picturesConverted, 3u);
    std::string why;
    const std::optional<Picture> pic = DecodeDeckPicture(test::Slurp(deck.media[0].path), why);
    ASSERT_TRUE(pic) << why;
    EXPECT_EQ(pic->width, 1024);  // 1200x900 made to fit 1024x768
    EXPECT_EQ(pic->height, 768);
    EXPECT_EQ(pic->At(500, 400), 0xFF00AA00u);
    const std::optional<Picture> marked =
        DecodeDeckPicture(test::TextOf(test::ReadAllBytes(deck.media[1].path)), why);
    ASSERT_TRUE(marked) << why;
    EXPECT_EQ(marked->At(31, 21), 0xFFFF0000u);  // the marker
    // Everything not carried over is named.
    EXPECT_EQ(deck.leftOut,
              (std::vector<std::string>{
                  "1 blank maps of Map cards (the question shows the marked map): europe.png",
                  "2 media files the deck names but does not hold: missing.wav, gato.mp3"}));
}

TEST(MnemosyneDeck, TextAsMnemosyneRendersIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"if a<b then", "if a&lt;b then"},
        {"a<b<i>c</i>", "a&lt;b<i>c</i>"},
        {"x <b>y</b> z<", "x <b>y</b> z&lt;"},
        {"one\ntwo\r\nthree", "one<br>two<br><br>three"},
        {"<ul>\n<li>a</li>\n</ul>\nb", "<ul>\n<li>a</li>\n</ul><br>b"},
        {"<TABLE>\n</table>", "<TABLE>\n</table>"},
        {"a > b", "a > b"},
    };
    for (const auto& [text, html] : cases) {
        EXPECT_EQ(MnemosyneHtml(text), html) << text;
    }
}

TEST(MnemosyneDeck, RefusesWhatIsNotACardsFile) {
    EXPECT_THROW(ReadMnemosyneCards("", "x", {}), DeckError);
    EXPECT_THROW(ReadMnemosyneCards(Data("npm-basic.apkg"), "x", {}), DeckError);
}

}  // namespace
}  // namespace ovelle
