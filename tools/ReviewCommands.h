#pragma once
// ovelle-tool's spaced review commands: answer a fact (review), print the log of answers
// (review-log) and what is due on a day (due). They read and write the review file beside the
// book only; the learning file is never written.

#include <ostream>

#include "tools/CommandTable.h"

namespace ovelle {

int Review(const ToolArgs& args, std::ostream& out, std::ostream& err);
int ReviewLog(const ToolArgs& args, std::ostream& out, std::ostream& err);
int Due(const ToolArgs& args, std::ostream& out, std::ostream& err);

}  // namespace ovelle
