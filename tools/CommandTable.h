#pragma once
// ovelle-tool's commands as one table: each command's name, operands, options, what it does
// and its handler. The parsing, the usage texts, `COMMAND --help`, the manual page and the
// bash completion all come from it, so none of them can leave a command out.

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovelle {

// A command line as the table parsed it.
struct ToolArgs {
    std::vector<std::string> operands;
    std::set<std::string> flags;                             // options without values
    std::map<std::string, std::vector<std::string>> values;  // options with values

    // The first value of option `name`; none when it was not given.
    std::optional<std::string> Value(const std::string& name) const;
};

// Thrown by a handler whose arguments have the right shape but a wrong value; the tool then
// says why, shows the command's usage and exits with kToolUsage.
class ToolUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ToolOption {
    const char* name;                 // "--after"
    std::vector<const char*> values;  // names of its values, none for a flag
    bool required = false;            // shown without brackets; the command line needs it
};

using ToolHandler = int (*)(const ToolArgs& args, std::ostream& out, std::ostream& err);

struct ToolCommand {
    const char* name;
    // Names of the operands; one ending in ".sdz", ".txt", ".json", ".bmp" or ".png" is a file
    // of that kind, which the completion offers.
    std::vector<const char*> operands;
    std::vector<ToolOption> options;
    const char* summary;  // what it does, one sentence without a final full stop
    ToolHandler run;
};

// "export BOOK.sdz CHAPTER OUT.txt [--after CHAPTER]": the command, its operands and options.
std::string UsageLine(const ToolCommand& command);

// The whole usage: every command with its summary.
void PrintUsage(std::span<const ToolCommand> commands, std::ostream& out);

// Runs `args` (the words after the program name) against the table: `help`, `--help` and
// `COMMAND --help` print usage to `out`; `--man` and `--completion` print the manual page and
// the bash completion; a wrong command line gets its usage on `err` and kToolUsage.
int RunCommandTable(std::span<const ToolCommand> commands, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);

// The manual page ovelle-tool(1) in roff, and the bash completion script.
void PrintManPage(std::span<const ToolCommand> commands, std::ostream& out);
void PrintCompletion(std::span<const ToolCommand> commands, std::ostream& out);

}  // namespace ovelle
