/*
 * Implements the answer command: flags become AnswerOptions, both texts are checked for UTF-8, and
 * AnswerIsRight decides; only a wrong answer goes on to DiffAnswer and AlignDifference, and each
 * printing path ends in Finish, so a failure to print outranks the verdict.
 */
#include "tools/AnswerCommand.h"

#include "activities/core/AnswerDiff.h"
#include "platform/StoredText.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

std::optional<AnswerOptions> AnswerOptionsFromFlags(const std::vector<std::string>& flags) {
    AnswerOptions options;
    for (const std::string& flag : flags) {
        if (flag == "--ignore-case") {
            options.ignoreCase = true;
        } else if (flag == "--ignore-accents") {
            options.ignoreAccents = true;
        } else if (flag == "--ignore-spaces") {
            options.ignoreSpaces = true;
        } else if (flag == "--alternatives") {
            options.alternatives = true;
        } else {
            // Any other word, a misspelt flag included, refuses the whole list; a flag given twice
            // just sets its option again.
            return std::nullopt;
        }
    }
    return options;
}

int RunAnswer(const std::string& expected, const std::string& typed, const AnswerOptions& options,
              std::ostream& out, std::ostream& err) {
    // Both come from a terminal or a script: UTF-8, never a stored Windows-1252 string.
    for (const std::string* text : {&expected, &typed}) {
        if (!IsValidUtf8(*text)) {
            err << kToolPrefix << "answer: " << (text == &expected ? "EXPECTED" : "TYPED")
                << " is not UTF-8\n";
            return kToolUsage;
        }
    }
    if (AnswerIsRight(expected, typed, options)) {
        out << "right\n";
        const int written = Finish(out, err);
        return written != kToolOk ? written : kToolOk;
    }
    const AlignedLines lines = AlignDifference(DiffAnswer(expected, typed, options));
    out << "wrong\n"
        << "answer: " << lines.answer << "\n"
        << "typed:  " << lines.typed << "\n";
    const int written = Finish(out, err);
    // Wrong exits kToolFailed unless printing itself failed.
    return written != kToolOk ? written : kToolFailed;
}

}  // namespace ovelle
