// Anki's image occlusion notes, as the note type Anki ships writes them, made with the Anki
// fixture writer (make_anki21b.py): one fact per occlusion number, its question the picture as
// Anki shows that card (drawn by ovelle-convert), its answer the label, then the Header, Back
// Extra and Comments, its example the picture unmasked. Then the shapes read from the Occlusion
// field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "decks/AnkiDeck.h"
#include "decks/DeckOcclusion.h"
#include "decks/DeckPicture.h"
#include "decks/DeckPrepare.h"
#include "decks/Occlusion.h"
#include "decks/PngBytes.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::Slurp;

// The test picture is solid kBlue, so any other colour in a card was drawn by the occlusion.
constexpr std::uint32_t kBlue = 0xFF2040C0u;
// OR-ing in 0xFF000000 sets the alpha byte, giving the opaque forms of the asked-shape colour and
// the other-mask colour.
constexpr std::uint32_t kAsked = 0xFF000000u | kOcclusionAsked;
constexpr std::uint32_t kOther = 0xFF000000u | kOcclusionMask;

// A point of the picture, relative, and the colour the card shows there.
struct Seen {
    // These are fractions of the picture's width and height, scaled to pixels below; for example
    // (.25, .25) on 200x100 is pixel (50, 25).
    double x, y;
    std::uint32_t colour;
};

// The question is the expected name of the card's picture. The answer is the label (if any),
// Header, Back Extra and comment joined by line breaks, with empty fields left out.
struct Card {
    std::string question;
    std::string answer;
    std::vector<Seen> seen;
};

// One note is passed to the fixture writer. Its cards are the facts expected from it, in order,
// and an empty list means the note yields no fact.
struct Case {
    const char* what;
    std::string occlusion;
    std::string image;
    std::string header;
    std::string backExtra;
    std::vector<Card> cards;
};

// All notes go into one package. Their facts are taken in order from the "Anatomy" chapter, with
// `at` carried across cases, so a missing or extra fact shifts every check after it.
TEST(ImageOcclusion, OneFactPerNumberShowingTheCardAsAnkiDoes) {
    // In the first case, oi=1 hides all, so the other rectangle shows kOther. In the second,
    // without oi, the other shape stays blue. The ellipse's left/top is the corner of its box,
    // which spans .1 to .4, so (.11, .11) lies outside the curve and shows blue; (.59, .75) lies
    // just left of the polygon. In the third, both c1 rectangles are asked, and the text shape
    // only supplies the label "Aorta", leaving (.5, .5) blue.
    const std::vector<Case> cases = {
        {"rectangles, hide all, guess one",
         "{{c1::image-occlusion:rect:left=.1:top=.1:width=.3:height=.3:oi=1}}<br>"
         "{{c2::image-occlusion:rect:left=.6:top=.6:width=.3:height=.3:oi=1}}",
         "<img src=\"heart.png\">",
         "Heart",
         "chambers",
         {{"heart-1.png", "Heart\nchambers\ncomment", {{.25, .25, kAsked}, {.75, .75, kOther}}},
          {"heart-2.png", "Heart\nchambers\ncomment", {{.25, .25, kOther}, {.75, .75, kAsked}}}}},
        {"an ellipse and a polygon, hide one, guess one",
         "{{c1::image-occlusion:ellipse:left=.1:top=.1:rx=.15:ry=.15}}"
         "{{c2::image-occlusion:polygon:points=.6,.6 .9,.6 .9,.9 .6,.9}}",
         "<img src=\"heart.png\">",
         "",
         "",
         {{"heart-1-2.png", "comment", {{.25, .25, kAsked}, {.11, .11, kBlue}, {.75, .75, kBlue}}},
          {"heart-2-2.png",
           "comment",
           {{.25, .25, kBlue}, {.75, .75, kAsked}, {.59, .75, kBlue}}}}},
        {"two shapes with one number, and its label",
         "{{c1::image-occlusion:rect:left=.1:top=.1:width=.2:height=.2:oi=1}}"
         "{{c1::image-occlusion:rect:left=.6:top=.6:width=.2:height=.2:oi=1}}"
         "{{c1::image-occlusion:text:text=Aorta:left=.4:top=.4}}",
         "<img src=\"heart.png\">",
         "Heart",
         "",
         {{"heart-1-3.png",
           "Aorta\nHeart\ncomment",
           {{.2, .2, kAsked}, {.7, .7, kAsked}, {.5, .5, kBlue}}}}},
        {"a picture the package does not hold",
         "{{c1::image-occlusion:rect:left=.1:top=.1:width=.3:height=.3:oi=1}}",
         "<img src=\"lost.png\">",
         "Lung",
         "",
         {}},
    };

    // The picture is a 200x100 blue PNG, also kept as `png` so that the unmasked example can be
    // compared byte for byte.
    test::TempDir dir;
    Picture blue;
    blue.width = 200;
    blue.height = 100;
    blue.pixels.assign(200 * 100, kBlue);
    std::string why;
    const std::optional<std::string> png = EncodePng(blue, why);
    ASSERT_TRUE(png) << why;
    test::WriteAllBytes(dir.File("heart.png"), test::BytesOf(*png));
    // Each note is one single-quoted shell argument with fields split by '|'. None of the fields
    // here hold a quote or a bar, and both the quoting and the splitting rely on that.
    std::string command = "python3 '" + std::string(OVELLE_SOURCE_DIR) +
                          "/tests/decks/make_anki21b.py' '" + dir.File("io.apkg") +
                          "' 'heart.png=" + dir.File("heart.png") + "'";
    for (const Case& c : cases) {
        command += " 'note:" + c.occlusion + "|" + c.image + "|" + c.header + "|" + c.backExtra +
                   "|comment'";
    }
    // A nonzero exit status fails the test, and the message names the tools the script needs.
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3, sqlite3 and zstd";

    Deck deck = ReadAnkiPackage(Slurp(dir.File("io.apkg")), {});
    PrepareDeckMedia(deck, {});
    // The chapter is found by name rather than by position.
    const auto anatomy = std::find_if(deck.chapters.begin(), deck.chapters.end(),
                                      [](const DeckChapter& c) { return c.name == "Anatomy"; });
    ASSERT_NE(anatomy, deck.chapters.end());
    std::size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Card& card : c.cards) {
            // This stops the loop from indexing past the facts when fewer were read than expected.
            ASSERT_LT(at, anatomy->facts.size());
            const DeckFact& fact = anatomy->facts[at++];
            EXPECT_EQ(fact.question, card.question);
            EXPECT_EQ(fact.answer, card.answer);
            // The picture unmasked, as it came.
            EXPECT_EQ(fact.example, "heart.png");
            // media[0] is the drawn question picture and media[2] the example, which must be the
            // written PNG unchanged.
            ASSERT_NE(fact.media[0], DeckFact::kNoMedia);
            ASSERT_NE(fact.media[2], DeckFact::kNoMedia);
            EXPECT_EQ(Slurp(deck.media[fact.media[2]].path), *png);
            const std::optional<Picture> shown =
                DecodeDeckPicture(Slurp(deck.media[fact.media[0]].path), why);
            ASSERT_TRUE(shown) << why;
            ASSERT_EQ(shown->width, 200);
            ASSERT_EQ(shown->height, 100);
            for (const Seen& s : card.seen) {
                // A relative point becomes a pixel by scaling and truncating; for example (.75,
                // .75) becomes (150, 75).
                EXPECT_EQ(shown->At(static_cast<int>(s.x * 200), static_cast<int>(s.y * 100)),
                          s.colour)
                    << card.question << " at " << s.x << ", " << s.y;
            }
        }
    }
    // Every fact in the chapter must be matched, so the lost-picture note and the label produced
    // no fact of their own.
    EXPECT_EQ(at, anatomy->facts.size());
    // The note whose picture is missing is named, with the picture (the writer's other decks
    // name media of their own).
    const auto named = [&](const std::string& reason, const std::string& what) {
        // A match needs a single leftOut line that holds both the reason and the name.
        return std::any_of(deck.leftOut.begin(), deck.leftOut.end(), [&](const std::string& l) {
            return l.find(reason) != std::string::npos && l.find(what) != std::string::npos;
        });
    };
    EXPECT_TRUE(named("media files the deck names but does not hold: ", "lost.png"))
        << ::testing::PrintToString(deck.leftOut);
    EXPECT_TRUE(named("notes left out because their question could not be carried over: ",
                      "lost.png, answer \"Lung"))
        << ::testing::PrintToString(deck.leftOut);
}

TEST(ImageOcclusion, ShapesAreReadFromTheField) {
    struct ShapeCase {
        std::string field;
        std::vector<int> numbers;
        std::string firstKind;  // of the first shape, "" for none
        double left, top, width, height;
        bool hideAll;
    };
    // Width and height come from the shape's kind. A rectangle's are kept as given, an ellipse
    // doubles rx and ry (.2 becomes .4, .1 becomes .2), and a polygon spans its points (x .2 to .6
    // gives .4, y .1 to .7 gives .6); oi=1 sets hideAll. In the out-of-range case, left -1 becomes
    // 0, top 2 becomes 1, width nan becomes 0 and height stays .5. The last case, a c0 and an
    // unclosed cloze, yields no numbers.
    const std::vector<ShapeCase> cases = {
        {"{{c2::image-occlusion:rect:left=.25:top=.5:width=.5:height=.25:oi=1}}",
         {2},
         "rect",
         .25,
         .5,
         .5,
         .25,
         true},
        {"{{c1::image-occlusion:ellipse:left=.1:top=.2:rx=.2:ry=.1}}",
         {1},
         "ellipse",
         .1,
         .2,
         .4,
         .2,
         false},
        {"{{c3::image-occlusion:polygon:points=.2,.1 .6,.3 .4,.7:oi=1}}",
         {3},
         "polygon",
         .2,
         .1,
         .4,
         .6,
         true},
        // Out of the picture, kept to its edges; a label gives no card.
        {"{{c1::image-occlusion:rect:left=-1:top=2:width=nan:height=.5}}"
         "{{c4::image-occlusion:text:text=a:b:left=.1}}",
         {1},
         "rect",
         0,
         1,
         0,
         .5,
         false},
        // No shapes: no cloze, a plain cloze, a polygon of two points, an unknown shape.
        {"heart", {}, "", 0, 0, 0, 0, false},
        {"{{c1::aorta}}", {}, "", 0, 0, 0, 0, false},
        {"{{c1::image-occlusion:polygon:points=.1,.1 .2,.2}}", {}, "", 0, 0, 0, 0, false},
        {"{{c1::image-occlusion:star:left=.1}}", {}, "", 0, 0, 0, 0, false},
        {"{{c0::image-occlusion:rect:left=.1}} {{c1::image-occlusion:rect:left=.1",
         {},
         "",
         0,
         0,
         0,
         0,
         false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.field);
        const std::vector<OcclusionShape> shapes = ReadOcclusions(c.field);
        EXPECT_EQ(OcclusionNumbers(shapes), c.numbers);
        // A case that expects no shape must expect no numbers either.
        if (c.firstKind.empty()) {
            EXPECT_TRUE(c.numbers.empty());
            continue;
        }
        ASSERT_FALSE(shapes.empty());
        const OcclusionShape& s = shapes[0];
        // The names are indexed by the kind's enum value, so this list must follow the order rect,
        // ellipse, polygon, text.
        const char* kinds[] = {"rect", "ellipse", "polygon", "text"};
        EXPECT_EQ(kinds[static_cast<int>(s.kind)], c.firstKind);
        EXPECT_DOUBLE_EQ(s.left, c.left);
        EXPECT_DOUBLE_EQ(s.top, c.top);
        // Derived sizes such as .6 - .2 are not exact in doubles, so these are compared within a
        // tolerance.
        EXPECT_NEAR(s.width, c.width, 1e-9);
        EXPECT_NEAR(s.height, c.height, 1e-9);
        EXPECT_EQ(s.hideAll, c.hideAll);
    }
    // A label may hold ':'.
    EXPECT_EQ(OcclusionLabel(ReadOcclusions("{{c4::image-occlusion:text:text=a:b:left=.1}}"), 4),
              "a:b");
    // What ovelle-convert is given reads back as the card and its shapes.
    const auto card = ParseOcclusionFile(OcclusionFileText(2, cases[0].field));
    // The text built for card 2 from the first case's field parses back to number 2 and the one
    // shape that carries it.
    ASSERT_TRUE(card);
    EXPECT_EQ(card->first, 2);
    EXPECT_EQ(card->second.size(), 1u);
    // Each of these must be refused: an empty file, a number with no line after it, a first line
    // that is not a number, zero, a negative number, and a number followed by a space.
    for (const char* file : {"", "2", "x\n{{c1::}}", "0\n", "-1\nx", "2 \nx"}) {
        EXPECT_FALSE(ParseOcclusionFile(file)) << file;
    }
}

}  // namespace
}  // namespace ovelle
