#pragma once
// The text file commands of ovelle-tool: export, import, exam, study, checklist and search,
// on the same code as the program's buttons. Handlers of the command table: a refusal of the
// program's own checks or a file that cannot be read or written gives a message on `err` and
// kToolFailed.

#include <ostream>

#include "tools/CommandTable.h"

namespace ovelle {

int Export(const ToolArgs& args, std::ostream& out, std::ostream& err);
int Import(const ToolArgs& args, std::ostream& out, std::ostream& err);
int Exam(const ToolArgs& args, std::ostream& out, std::ostream& err);
int Study(const ToolArgs& args, std::ostream& out, std::ostream& err);
int Checklist(const ToolArgs& args, std::ostream& out, std::ostream& err);
int Search(const ToolArgs& args, std::ostream& out, std::ostream& err);

}  // namespace ovelle
