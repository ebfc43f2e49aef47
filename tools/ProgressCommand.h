#pragma once
// ovelle-tool progress BOOK.sdz [--days N] [--date YYYY-MM-DD] [--json]: the figures of the
// Progress screen, from the same code: time per day, answers per day, the streaks, what is due
// and each chapter's facts as new, learning and known. Tables as the screen's table views show
// them, or one JSON object.

#include <ostream>

#include "tools/CommandTable.h"

namespace ovelle {

int RunProgress(const ToolArgs& args, std::ostream& out, std::ostream& err);

}  // namespace ovelle
