#pragma once
// The text file commands of ovelle-tool: export, import, exam, study, checklist and search,
// on the same code as the program's buttons.

#include <ostream>
#include <string>
#include <vector>

namespace ovelle {

bool IsTextCommand(const std::string& command);

// `args` are the words after the program name, the command first. Bad arguments, unreadable
// files and the refusals of the program's own checks give a message on `err` and kToolFailed.
int RunTextCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ovelle
