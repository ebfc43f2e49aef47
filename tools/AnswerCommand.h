#pragma once
// ovelle-tool answer EXPECTED TYPED [--ignore-case] [--ignore-accents] [--ignore-spaces]
// [--alternatives]: the activities' verdict on a typed answer, and when it is wrong the
// difference as two aligned lines. A teacher can check a list of answers with it.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "activities/core/AnswerCheck.h"

namespace ovelle {

// The options of the command line, or none when a word is not one of them.
std::optional<AnswerOptions> AnswerOptionsFromFlags(const std::vector<std::string>& flags);

// Prints "right", or "wrong" and the two lines; kToolOk when right, kToolFailed when wrong,
// kToolUsage (with the reason on `err`) when a text is not UTF-8.
int RunAnswer(const std::string& expected, const std::string& typed, const AnswerOptions& options,
              std::ostream& out, std::ostream& err);

}  // namespace ovelle
