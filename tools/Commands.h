#pragma once
// The commands of ovelle-tool, callable in-process so tests need not start the program.

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "tools/CommandTable.h"

namespace ovelle {

inline constexpr int kToolOk = 0;
inline constexpr int kToolFailed = 1;  // a message on the error stream says why
inline constexpr int kToolUsage = 2;   // the usage went to the error stream

// The table of every command, in the order the usage lists them.
std::span<const ToolCommand> ToolCommands();

// Runs one command; `args` are the words after the program name. Results go to `out`,
// messages to `err`. Returns the exit code.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ovelle
