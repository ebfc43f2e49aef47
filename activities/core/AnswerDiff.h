#pragma once
// What a wrong typed answer got wrong: the typed text against the right answer, character by
// character (a character being what the reader sees as one: a letter with its marks), with the
// characters that differ marked. dtl's difference algorithm (Wu, Manber and Myers, O(NP))
// finds the fewest changes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "activities/core/AnswerCheck.h"

namespace ovelle {

// One aligned stretch: the same characters on both sides, or characters that differ (either
// side may then be empty: missing or extra characters). Texts are UTF-8 in form C.
struct DiffPiece {
    std::string answer;
    std::string typed;
    std::size_t answerChars = 0;
    std::size_t typedChars = 0;
    bool differs = false;
};

struct AnswerDifference {
    std::string answer;  // the right answer compared against, UTF-8 in form C
    std::string typed;   // the typed text, UTF-8 in form C
    std::vector<DiffPiece> pieces;

    bool Same() const;
};

// The typed text against the answer the stored one accepts that is nearest to it (with
// alternatives, the item with the fewest differing characters). Characters compare as the
// options' case and accent rules say, so a forgiven difference is not marked.
AnswerDifference DiffAnswer(std::string_view stored, std::string_view typed,
                            const AnswerOptions& options);

// Marked characters as [begin, end) in characters of the answer or of the typed text.
struct CharRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const CharRange&) const = default;
};
std::vector<CharRange> MarkedRanges(const AnswerDifference& diff, bool answerSide);

// The difference in words, for a screen reader: "Right answer: Paris. You typed: Pari.
// “s” missing at character 5."
std::string DescribeDifference(const AnswerDifference& diff);

// Text as one line shows it: line ends as "↵", tabs as "→".
std::string OnOneLine(std::string_view utf8);

// Two lines of equal columns, differing stretches in brackets, padded to the wider side:
//   Pa[ri]s
//   Pa[  ]s
struct AlignedLines {
    std::string answer;
    std::string typed;
};
AlignedLines AlignDifference(const AnswerDifference& diff);

}  // namespace ovelle
