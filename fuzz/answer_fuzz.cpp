// Any bytes as a stored answer and a typed one (split at the first NUL; the first byte picks
// the options): checking never crashes, the stored answer is always right for itself, and the
// difference is whole: its pieces make up both texts, its marks lie inside them, and what it
// says and shows is valid UTF-8.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "activities/core/AnswerCheck.h"
#include "activities/core/AnswerDiff.h"
#include "platform/StoredText.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "answer_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t bits = data[0];
    const ovelle::AnswerOptions options{.ignoreCase = (bits & 1) != 0,
                                        .ignoreAccents = (bits & 2) != 0,
                                        .ignoreSpaces = (bits & 4) != 0,
                                        .alternatives = (bits & 8) != 0};
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.find('\0');
    const std::string_view stored = rest.substr(0, split);
    const std::string_view typed =
        split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

    if (!ovelle::AnswerIsRight(stored, stored, options)) {
        Fail("a stored answer is wrong for itself");
    }
    (void)ovelle::AnswerIsRight(stored, typed, options);
    for (const std::string& accepted : ovelle::AcceptedAnswers(stored, options)) {
        if (!ovelle::IsValidUtf8(accepted)) {
            Fail("an accepted answer is not UTF-8");
        }
    }

    const ovelle::AnswerDifference diff = ovelle::DiffAnswer(stored, typed, options);
    std::string answer, typedBack;
    std::size_t answerChars = 0, typedChars = 0;
    for (const ovelle::DiffPiece& piece : diff.pieces) {
        answer += piece.answer;
        typedBack += piece.typed;
        answerChars += piece.answerChars;
        typedChars += piece.typedChars;
    }
    if (answer != diff.answer || typedBack != diff.typed) {
        Fail("the pieces do not make up the texts");
    }
    for (const bool answerSide : {true, false}) {
        const std::size_t chars = answerSide ? answerChars : typedChars;
        for (const ovelle::CharRange& range : ovelle::MarkedRanges(diff, answerSide)) {
            if (range.begin >= range.end || range.end > chars) {
                Fail("a marked range lies outside its text");
            }
        }
    }
    if (stored == typed && !diff.Same()) {
        Fail("the same text differs from itself");
    }
    const ovelle::AlignedLines lines = ovelle::AlignDifference(diff);
    if (!ovelle::IsValidUtf8(diff.answer) || !ovelle::IsValidUtf8(diff.typed) ||
        !ovelle::IsValidUtf8(lines.answer) || !ovelle::IsValidUtf8(lines.typed) ||
        !ovelle::IsValidUtf8(ovelle::DescribeDifference(diff))) {
        Fail("the difference is not UTF-8");
    }
    return 0;
}
