#pragma once
// ovelle-tool's picture and media commands: a bitmap drawn as the picture window draws it,
// and a check of every multimedia file a book names.

#include <ostream>
#include <string>

#include "model/Book.h"
#include "tools/CommandTable.h"

namespace ovelle {

// picture IN.bmp OUT.png [--window W H], a handler of the command table.
int PictureToPng(const ToolArgs& args, std::ostream& out, std::ostream& err);

// One line per multimedia name: chapter and fact (from 1), field, name, kind and "ok",
// "missing", "unreadable" or "refused", tab-separated. True when every file is ok. A relative
// multimedia directory is taken from the folder of `bookFile`, as the program takes it.
bool ReportMedia(const MPT_Book& book, const std::string& bookFile, std::ostream& out);

}  // namespace ovelle
