/*
 * Compares a typed answer with the right one, one grapheme at a time. DiffAnswer runs Diff against
 * each accepted answer and keeps the result with the fewest marked characters. Diff matches the
 * common start and end by their case-and-marks keys and passes only the middle to dtl. Append
 * merges the characters into pieces that alternate between same and differing. MarkedRanges,
 * DescribeDifference and AlignDifference then read those pieces to give highlighting, spoken text
 * and two aligned lines.
 */
#include "activities/core/AnswerDiff.h"

#include <dtl/dtl.hpp>

#include <algorithm>

#include "activities/core/UnicodeChars.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

// Beyond this many differing characters in the middle (after the common start and end), the
// middle is marked whole: a learner's answer is never that long, and the diff stays quick.
constexpr std::size_t kMaxDiffChars = 4000;

// Both vectors hold one entry per grapheme in the same order, so an index into keys is also an
// index into chars.
struct Side {
    std::vector<std::u32string> chars;  // user-perceived characters
    std::vector<std::string> keys;      // each as the options compare it
};

// Keys are built per grapheme. A difference the options forgive ("É" against "e" with case and
// accents ignored) gives equal keys and is not marked, while the text shown stays as it was typed.
Side SideOf(const std::string& nfc, const AnswerOptions& options) {
    Side side;
    side.chars = Graphemes(CodePointsOf(nfc));
    side.keys.reserve(side.chars.size());
    for (const std::u32string& c : side.chars) {
        side.keys.push_back(CaseAndMarksKey(Utf8Of(c), options));
    }
    return side;
}

// Appends one character to the pieces, joining it to the last piece of its kind.
void Append(std::vector<DiffPiece>& pieces, const std::u32string* answer,
            const std::u32string* typed, bool differs) {
    // A new piece starts only when the kind changes, so pieces alternate between same and
    // differing, and a matching character closes a differing stretch.
    if (pieces.empty() || pieces.back().differs != differs) {
        pieces.emplace_back().differs = differs;
    }
    DiffPiece& piece = pieces.back();
    // A null side adds nothing there, which is how missing and extra characters leave one side of
    // a differing piece empty.
    if (answer) {
        piece.answer += Utf8Of(*answer);
        ++piece.answerChars;
    }
    if (typed) {
        piece.typed += Utf8Of(*typed);
        ++piece.typedChars;
    }
}

AnswerDifference Diff(const std::string& answer, const std::string& typed,
                      const AnswerOptions& options) {
    AnswerDifference diff;
    diff.answer = answer;
    diff.typed = typed;
    const Side a = SideOf(answer, options);
    const Side b = SideOf(typed, options);
    std::size_t head = 0;
    // Example: "Paris" against "Pari" matches four characters here, so head is 4.
    while (head < a.keys.size() && head < b.keys.size() && a.keys[head] == b.keys[head]) {
        Append(diff.pieces, &a.chars[head], &b.chars[head], false);
        ++head;
    }
    std::size_t tail = 0;
    // Subtracting head keeps the tail from overlapping the head. For "Paris" against "Pari", b has
    // nothing left, so tail stays 0 and the middle is "s" against nothing.
    while (tail < a.keys.size() - head && tail < b.keys.size() - head &&
           a.keys[a.keys.size() - 1 - tail] == b.keys[b.keys.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t aEnd = a.keys.size() - tail;
    const std::size_t bEnd = b.keys.size() - tail;
    // Only the middle counts toward the limit. Above it, every middle answer character is appended
    // as missing and every typed one as extra, all in one differing piece.
    if ((aEnd - head) + (bEnd - head) > kMaxDiffChars) {
        for (std::size_t i = head; i < aEnd; ++i) {
            Append(diff.pieces, &a.chars[i], nullptr, true);
        }
        for (std::size_t i = head; i < bEnd; ++i) {
            Append(diff.pieces, nullptr, &b.chars[i], true);
        }
    } else if (head < aEnd || head < bEnd) {
        const std::vector<std::string> before(a.keys.begin() + static_cast<std::ptrdiff_t>(head),
                                              a.keys.begin() + static_cast<std::ptrdiff_t>(aEnd));
        const std::vector<std::string> after(b.keys.begin() + static_cast<std::ptrdiff_t>(head),
                                             b.keys.begin() + static_cast<std::ptrdiff_t>(bEnd));
        // Only the middle keys go to dtl. Its edit script walks both sequences in order, so i and
        // k advance in step with it and end at aEnd and bEnd.
        dtl::Diff<std::string> myers(before, after);
        myers.compose();
        std::size_t i = head;
        std::size_t k = head;
        for (const auto& step : myers.getSes().getSequence()) {
            switch (step.second.type) {
                case dtl::SES_COMMON:
                    Append(diff.pieces, &a.chars[i++], &b.chars[k++], false);
                    break;
                case dtl::SES_DELETE:
                    Append(diff.pieces, &a.chars[i++], nullptr, true);
                    break;
                case dtl::SES_ADD:
                    Append(diff.pieces, nullptr, &b.chars[k++], true);
                    break;
            }
        }
    }
    // Tail characters come last, after the middle; each pair sits at the same offset from the two
    // ends.
    for (std::size_t t = 0; t < tail; ++t) {
        Append(diff.pieces, &a.chars[aEnd + t], &b.chars[bEnd + t], false);
    }
    return diff;
}

// Counts characters on both sides of differing pieces, so a one-letter substitution costs 2 and a
// missing letter costs 1.
std::size_t MarkedChars(const AnswerDifference& diff) {
    std::size_t marked = 0;
    for (const DiffPiece& piece : diff.pieces) {
        if (piece.differs) {
            marked += piece.answerChars + piece.typedChars;
        }
    }
    return marked;
}

std::string Quoted(std::string_view utf8) {
    return "\xE2\x80\x9C" + OnOneLine(utf8) + "\xE2\x80\x9D";
}

// Pads with spaces up to width columns; a text that is already wider comes back unchanged.
std::string Padded(std::string text, int columns, int width) {
    text.append(static_cast<std::size_t>(std::max(0, width - columns)), ' ');
    return text;
}

}  // namespace

bool AnswerDifference::Same() const {
    return std::none_of(pieces.begin(), pieces.end(),
                        [](const DiffPiece& piece) { return piece.differs; });
}

AnswerDifference DiffAnswer(std::string_view stored, std::string_view typed,
                            const AnswerOptions& options) {
    const std::string typedNfc = NormalizedUtf8(typed);
    AnswerDifference best;
    bool first = true;
    for (const std::string& answer : AcceptedAnswers(stored, options)) {
        AnswerDifference diff = Diff(NormalizedUtf8(answer), typedNfc, options);
        // A tie keeps the earlier answer, so the whole stored answer wins over an equally near
        // alternative.
        if (first || MarkedChars(diff) < MarkedChars(best)) {
            best = std::move(diff);
            first = false;
        }
    }
    return best;
}

std::vector<CharRange> MarkedRanges(const AnswerDifference& diff, bool answerSide) {
    std::vector<CharRange> ranges;
    std::size_t at = 0;
    for (const DiffPiece& piece : diff.pieces) {
        // Positions count graphemes of the chosen side only; a piece with nothing on that side
        // leaves the position where it was.
        const std::size_t n = answerSide ? piece.answerChars : piece.typedChars;
        if (piece.differs && n > 0) {
            ranges.push_back({at, at + n});
        }
        at += n;
    }
    return ranges;
}

std::string DescribeDifference(const AnswerDifference& diff) {
    std::string out =
        "Right answer: " + Quoted(diff.answer) + ". You typed: " + Quoted(diff.typed) + ".";
    std::size_t at = 0;  // characters of the answer before the piece
    std::string changes;
    for (const DiffPiece& piece : diff.pieces) {
        if (piece.differs) {
            changes += changes.empty() ? " " : "; ";
            // Positions are 1-based answer characters. For "Paris" against "Pari", at is 4, so the
            // missing "s" is at character 5.
            const std::string where = std::to_string(at + 1);
            if (piece.answerChars > 0 && piece.typedChars > 0) {
                changes += Quoted(piece.answer) + " typed as " + Quoted(piece.typed) +
                           " at character " + where;
            } else if (piece.answerChars > 0) {
                changes += Quoted(piece.answer) + " missing at character " + where;
            } else if (at == 0) {
                changes += "extra " + Quoted(piece.typed) + " at the start";
            } else {
                changes +=
                    "extra " + Quoted(piece.typed) + " after character " + std::to_string(at);
            }
        }
        // Only answer characters move the position; typed extras never do.
        at += piece.answerChars;
    }
    if (!changes.empty()) {
        out += changes + ".";
    }
    return out;
}

std::string OnOneLine(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // CR is skipped only before LF, so CR LF, a lone LF and a lone CR each become one symbol.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            continue;  // CR LF is one line end
        }
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            out += "\xE2\x86\xB5";  // ↵
        } else if (utf8[i] == '\t') {
            out += "\xE2\x86\x92";  // →
        } else {
            out += utf8[i];
        }
    }
    return out;
}

AlignedLines AlignDifference(const AnswerDifference& diff) {
    AlignedLines lines;
    for (const DiffPiece& piece : diff.pieces) {
        const std::string answer = OnOneLine(piece.answer);
        const std::string typed = OnOneLine(piece.typed);
        // Widths are display columns (0 for combining marks, 2 for wide characters), so padding
        // lines up in a fixed-width font rather than by bytes.
        const int answerColumns = ColumnsOf(CodePointsOf(answer));
        const int typedColumns = ColumnsOf(CodePointsOf(typed));
        const int width = std::max(answerColumns, typedColumns);
        const char* open = piece.differs ? "[" : "";
        const char* close = piece.differs ? "]" : "";
        // Every differing piece gets brackets on both lines, so the columns stay equal even where
        // one side is empty.
        lines.answer += open + Padded(answer, answerColumns, width) + close;
        lines.typed += open + Padded(typed, typedColumns, width) + close;
    }
    // Padding after the last character is no use to anyone.
    const auto trimEnd = [](std::string& s) { s.erase(s.find_last_not_of(' ') + 1); };
    // A line of nothing but spaces trims to empty, because find_last_not_of gives npos and npos
    // plus one is zero. Spaces before a closing bracket stay.
    trimEnd(lines.answer);
    trimEnd(lines.typed);
    return lines;
}

}  // namespace ovelle
