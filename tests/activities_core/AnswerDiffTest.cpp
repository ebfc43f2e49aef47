/*
 * Checks DiffAnswer, which compares a stored answer with the typed text under the given
 * AnswerOptions and returns an AnswerDifference that the other calls read. MarkedRanges turns that
 * result into character ranges on either side. DescribeDifference turns it into a sentence, and
 * AlignDifference into two column-matched lines. The tables trace where marks land for case,
 * accents, decomposed input, Windows-1252 stored bytes and a ";" list.
 */
#include "activities/core/AnswerDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovelle {
namespace {

// Only case and accents are set; every other option keeps its default.
AnswerOptions CaseAndAccents(bool ignoreCase, bool ignoreAccents) {
    AnswerOptions options;
    options.ignoreCase = ignoreCase;
    options.ignoreAccents = ignoreAccents;
    return options;
}

using Ranges = std::vector<CharRange>;

// Ranges are zero-based and half-open, counted in characters rather than bytes. For example,
// "Paris" against "Pari" marks {4, 5}, the missing "s".
struct MarkCase {
    const char* stored;
    const char* typed;
    AnswerOptions options;
    Ranges answerMarks;  // in characters of the answer
    Ranges typedMarks;   // in characters of the typed text
};

TEST(AnswerDiff, MarkedRangesTable) {
    AnswerOptions list;
    list.alternatives = true;
    const MarkCase cases[] = {
        {"Paris", "Paris", {}, {}, {}},
        {"Paris", "Pari", {}, {{4, 5}}, {}},
        {"Paris", "Pariss", {}, {}, {{5, 6}}},
        {"Paris", " Paris", {}, {}, {{0, 1}}},
        {"Paris", "Parks", {}, {{3, 4}}, {{3, 4}}},
        {"Paris", "Lyon", {}, {{0, 5}}, {{0, 4}}},
        {"Paris", "", {}, {{0, 5}}, {}},
        {"Paris", "paris", {}, {{0, 1}}, {{0, 1}}},
        {"Paris", "paris", CaseAndAccents(true, false), {}, {}},
        {"Köln", "Koln", {}, {{1, 2}}, {{1, 2}}},
        {"Köln", "koln", CaseAndAccents(false, true), {{0, 1}}, {{0, 1}}},
        // A letter with its points is one character, marked whole.
        {"שָׁלוֹם", "שלום", {}, {{0, 1}, {2, 3}}, {{0, 1}, {2, 3}}},
        {"Việt", "Viet", {}, {{2, 3}}, {{2, 3}}},
        {"北京", "南京", {}, {{0, 1}}, {{0, 1}}},
        // Typed in decomposed form: the same characters.
        {"España",
         "Espan\xCC\x83"
         "a",
         {},
         {},
         {}},
        // A Windows-1252 stored "café".
        {"caf\xE9", "cafe", {}, {{3, 4}}, {{3, 4}}},
        // Against the nearest item of a ";" list.
        {"car; automobile", "automobil", list, {{9, 10}}, {}},
        {"car; automobile", "cat", list, {{2, 3}}, {{2, 3}}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        // MarkedRanges with true reads the answer side, and with false reads the typed side.
        const AnswerDifference diff = DiffAnswer(c.stored, c.typed, c.options);
        EXPECT_EQ(MarkedRanges(diff, true), c.answerMarks);
        EXPECT_EQ(MarkedRanges(diff, false), c.typedMarks);
        // Same() must be true exactly when neither side has any mark.
        EXPECT_EQ(diff.Same(), c.answerMarks.empty() && c.typedMarks.empty());
    }
}

// Joining every piece rebuilds both inputs byte for byte, so no character is lost or duplicated
// when the text is split.
TEST(AnswerDiff, PiecesGiveBackBothTexts) {
    const AnswerDifference diff = DiffAnswer("Tiếng Việt", "Tieng Viêt!", {});
    std::string answer;
    std::string typed;
    for (const DiffPiece& piece : diff.pieces) {
        answer += piece.answer;
        typed += piece.typed;
    }
    EXPECT_EQ(answer, "Tiếng Việt");
    EXPECT_EQ(typed, "Tieng Viêt!");
    EXPECT_EQ(diff.answer, "Tiếng Việt");
    EXPECT_EQ(diff.typed, "Tieng Viêt!");
}

// The sentence counts characters from 1, so index 4 of "Paris" is "character 5". A newline is
// shown as "↵".
TEST(AnswerDiff, DescribedInWords) {
    EXPECT_EQ(DescribeDifference(DiffAnswer("Paris", "Pari", {})),
              "Right answer: “Paris”. You typed: “Pari”. “s” missing at character 5.");
    EXPECT_EQ(DescribeDifference(DiffAnswer("Paris", "Parks", {})),
              "Right answer: “Paris”. You typed: “Parks”. “i” typed as “k” at character 4.");
    EXPECT_EQ(DescribeDifference(DiffAnswer("Paris", "XParis!", {})),
              "Right answer: “Paris”. You typed: “XParis!”. extra “X” at the start; extra “!” "
              "after character 5.");
    EXPECT_EQ(DescribeDifference(DiffAnswer("a\nb", "a b", {})),
              "Right answer: “a↵b”. You typed: “a b”. “↵” typed as “ ” at character 2.");
}

// Each differing stretch is bracketed, and the shorter side is padded with spaces to the same
// column width. CJK characters take two columns each, so "北京" is 4 columns, padded to the 7 of
// "Beijing".
TEST(AnswerDiff, AlignedLinesKeepColumns) {
    struct Case {
        const char* stored;
        const char* typed;
        const char* answerLine;
        const char* typedLine;
    };
    const Case cases[] = {
        {"Paris", "Pas", "Pa[ri]s", "Pa[  ]s"},
        {"Paris", "Parks", "Par[i]s", "Par[k]s"},
        {"Köln", "Koeln", "K[ö ]ln", "K[oe]ln"},
        {"北京", "南京", "[北]京", "[南]京"},           // two columns each
        {"北京", "Beijing", "[北京   ]", "[Beijing]"},  // 4 columns padded to 7
        {"Paris", "Paris", "Paris", "Paris"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const AlignedLines lines = AlignDifference(DiffAnswer(c.stored, c.typed, {}));
        EXPECT_EQ(lines.answer, c.answerLine);
        EXPECT_EQ(lines.typed, c.typedLine);
    }
}

// A pasted page against a short answer stays quick and marks the whole middle.
TEST(AnswerDiff, VeryLongTextIsMarkedWhole) {
    // Between the shared "P" and "s", the 5000 typed "x" characters form one marked range {1,
    // 5001}. On the answer side, "ari" is marked as {1, 4}.
    const std::string typed = "P" + std::string(5000, 'x') + "s";
    const AnswerDifference diff = DiffAnswer("Paris", typed, {});
    EXPECT_EQ(MarkedRanges(diff, true), (Ranges{{1, 4}}));
    EXPECT_EQ(MarkedRanges(diff, false), (Ranges{{1, 5001}}));
}

}  // namespace
}  // namespace ovelle
