/*
 * Drives ovelle-tool from a table of ToolCommand entries: RunCommandTable picks the command by its
 * first word, answers help requests, parses the rest against the command's operands and options,
 * and calls its run function. The same table also writes the usage text, a roff man page and a
 * bash completion script, so these follow what Parse accepts. Exit codes come from the command,
 * from Finish after printing, or are kToolUsage for a wrong command line.
 */
#include "tools/CommandTable.h"

#include <algorithm>
#include <string_view>

#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

// First exact match by name; nullptr when none, which RunCommandTable turns into the usage on
// standard error.
const ToolCommand* Find(std::span<const ToolCommand> commands, const std::string& name) {
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const ToolCommand& c) { return name == c.name; });
    return found == commands.end() ? nullptr : &*found;
}

const ToolOption* FindOption(const ToolCommand& command, const std::string& name) {
    const auto found = std::find_if(command.options.begin(), command.options.end(),
                                    [&](const ToolOption& o) { return name == o.name; });
    return found == command.options.end() ? nullptr : &*found;
}

bool IsHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

// Words starting with "--" are options; every other word is an operand.
bool Parse(const ToolCommand& command, const std::vector<std::string>& words, ToolArgs& parsed,
           std::string& error) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Operands may sit anywhere between options; only their count is checked, after the loop.
        if (!word.starts_with("--")) {
            parsed.operands.push_back(word);
            continue;
        }
        const ToolOption* option = FindOption(command, word);
        // Option names match whole words only, so "--name=value" is an unknown option.
        if (!option || parsed.flags.contains(word) || parsed.values.contains(word)) {
            error = "unknown or repeated option " + word;
            return false;
        }
        if (option->values.empty()) {
            parsed.flags.insert(word);
            continue;
        }
        // The option's values are the next words, whatever they look like: for an option with two
        // values, "--x A --y" gives A and "--y" as its values, and too few words left is an error.
        if (words.size() - i - 1 < option->values.size()) {
            error = word + " needs a value";
            return false;
        }
        std::vector<std::string>& values = parsed.values[word];
        values.assign(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                      words.begin() + static_cast<std::ptrdiff_t>(i + 1 + option->values.size()));
        i += option->values.size();
    }
    if (parsed.operands.size() != command.operands.size()) {
        error = "wrong number of arguments";
        return false;
    }
    // Required options are checked only after the whole line is read, so they may come in any
    // position.
    for (const ToolOption& option : command.options) {
        if (option.required && !parsed.flags.contains(option.name) &&
            !parsed.values.contains(option.name)) {
            error = std::string(option.name) + " is needed";
            return false;
        }
    }
    return true;
}

// The reason and the command's usage go to standard error, and the exit code marks a wrong command
// line.
int BadArguments(const ToolCommand& command, const std::string& why, std::ostream& err) {
    err << kToolPrefix << command.name << ": " << why << "\nusage: ovelle-tool "
        << UsageLine(command) << "\n";
    return kToolUsage;
}

// `text` in lines of at most 80 characters, each after `indent`.
void PrintWrapped(std::string_view text, std::string_view indent, std::ostream& out) {
    constexpr std::size_t kWidth = 80;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        // Words split at single spaces are placed greedily: with indent 6 and a 70-character line,
        // a 5-character word gives 6 + 70 + 1 + 5 = 82 > 80, so the line is printed first; a word
        // longer than the width still gets a line of its own.
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > kWidth) {
            out << indent << line << "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        start = end + 1;
    }
    out << indent << line << "\n";
}

// The file kind an operand names ("BOOK.sdz": sdz), empty for none.
std::string_view FileKind(std::string_view operand) {
    for (const std::string_view kind : {"sdz", "txt", "json", "bmp", "png"}) {
        // The size test needs at least one character before the dot: "BOOK.sdz" gives sdz, while
        // ".sdz" alone gives none.
        if (operand.size() > kind.size() + 1 && operand.ends_with(kind) &&
            operand[operand.size() - kind.size() - 1] == '.') {
            return kind;
        }
    }
    return {};
}

// Text for roff: a backslash and a minus sign written so that troff keeps them.
std::string Roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // \e is roff's printable backslash and \- its minus sign; a bare - may be set as a hyphen.
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// The page's fixed start, up to the COMMANDS section; PrintManPage adds one .TP entry per command
// after it and then kManTail.
constexpr const char* kManHead = R"(.TH OVELLE\-TOOL 1 "December 2026" "Ovelle 1.1" "User Commands"
.SH NAME
ovelle\-tool \- check, inspect, build and convert Ovelle learning files
.SH SYNOPSIS
.B ovelle\-tool
.I COMMAND
.RI [ ARGUMENTS ]
.br
.B ovelle\-tool
.I COMMAND
.B \-\-help
.SH DESCRIPTION
.B ovelle\-tool
works on Ovelle's learning files
.RB ( .sdz )
from the command line, with the same code as the program's own screens: the text files it
writes are the ones the program's buttons write.
.SH COMMANDS
.TP
.B help
print the list of commands.
)";

constexpr const char* kManTail = R"(.SH EXIT STATUS
.TP
.B 0
success (also for
.BR \-\-help ).
.TP
.B 1
the command failed, or the book lacks what was asked (a chapter number beyond its
chapters, for every command); a message on standard error says why.
.TP
.B 2
the command line was wrong in itself (an unknown command or option, a missing operand, a
value of the wrong form); the usage went to standard error.
.PP
A command that writes files and then cannot print its report (standard output on a full
disk or a closed pipe) says so on standard error and still exits 0: its files are written,
and running it again would do it twice.
.B search
exits as
.BR grep (1)
does: 0 when a chapter holds the text, 1 when none does, 2 when it cannot search.
.SH EXAMPLES
.nf
ovelle\-tool check /usr/share/ovelle/sample.sdz
ovelle\-tool dump book.sdz > book.json
ovelle\-tool build book.json copy.sdz
ovelle\-tool export book.sdz 1 chapter.txt
.fi
.SH SEE ALSO
.BR ovelle (1)
)";

// The rest of the bash function, which PrintCompletion opens after setting commands, operands and
// options for the command in words[1]; it counts the operands already typed, skipping each
// option's value words by the count after its colon, and offers files of that operand's kind, or
// nothing for "-".
constexpr const char* kCompletionBody = R"(    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "help $commands --help" -- "$cur"))
        return
    fi
    # The operand being typed: options and their values do not count.
    local i n=0 skip=0 o word
    for ((i = 2; i < cword; i++)); do
        word=${words[i]}
        if ((skip > 0)); then
            ((skip--))
        elif [[ $word == --* ]]; then
            for o in $options; do
                [[ ${o%%:*} == "$word" ]] && skip=${o#*:}
            done
        else
            ((n++))
        fi
    done
    ((skip > 0)) && return
    if [[ $cur == -* ]]; then
        local names="--help"
        for o in $options; do
            names+=" ${o%%:*}"
        done
        COMPREPLY=($(compgen -W "$names" -- "$cur"))
        return
    fi
    local kinds=($operands)
    [[ -n ${kinds[n]} && ${kinds[n]} != - ]] && _filedir "${kinds[n]}"
} &&
    complete -F _ovelle_tool ovelle-tool
)";

}  // namespace

// The first value of a value-taking option, or nullopt when it was not given; flags live in flags,
// not here.
std::optional<std::string> ToolArgs::Value(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second.front();
}

// Required options print bare and optional ones in brackets, each followed by its value names:
// "cmd OP --a V [--b]".
std::string UsageLine(const ToolCommand& command) {
    std::string line = command.name;
    for (const char* operand : command.operands) {
        line += std::string(" ") + operand;
    }
    for (const ToolOption& option : command.options) {
        line += std::string(option.required ? " " : " [") + option.name;
        for (const char* value : option.values) {
            line += std::string(" ") + value;
        }
        line += option.required ? "" : "]";
    }
    return line;
}

void PrintUsage(std::span<const ToolCommand> commands, std::ostream& out) {
    out << "usage: ovelle-tool COMMAND ARGUMENTS\n"
           "       ovelle-tool COMMAND --help\n";
    for (const ToolCommand& command : commands) {
        out << "  " << UsageLine(command) << "\n";
        PrintWrapped(command.summary, "      ", out);
    }
}

int RunCommandTable(std::span<const ToolCommand> commands, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    // No words at all is a usage error, so the list goes to standard error; asking for help prints
    // the same list to standard output and exits through Finish.
    if (args.empty()) {
        PrintUsage(commands, err);
        return kToolUsage;
    }
    const std::string& name = args[0];
    // help, --man and --completion count only when they are the only word.
    if (args.size() == 1 && (name == "help" || IsHelp(name))) {
        PrintUsage(commands, out);
        return Finish(out, err);
    }
    if (args.size() == 1 && name == "--man") {
        PrintManPage(commands, out);
        return Finish(out, err);
    }
    if (args.size() == 1 && name == "--completion") {
        PrintCompletion(commands, out);
        return Finish(out, err);
    }
    const ToolCommand* command = Find(commands, name);
    if (!command) {
        PrintUsage(commands, err);
        return kToolUsage;
    }
    const std::vector<std::string> words(args.begin() + 1, args.end());
    // Help anywhere after the command wins over everything else on the line, even words Parse
    // would refuse.
    if (std::any_of(words.begin(), words.end(), IsHelp)) {
        out << "usage: ovelle-tool " << UsageLine(*command) << "\n";
        PrintWrapped(command->summary, "  ", out);
        return Finish(out, err);
    }
    ToolArgs parsed;
    std::string error;
    if (!Parse(*command, words, parsed, error)) {
        return BadArguments(*command, error, err);
    }
    // A command may throw ToolUsageError for a value of the wrong form found while running; it is
    // reported like a parse error, with the usage.
    try {
        return command->run(parsed, out, err);
    } catch (const ToolUsageError& wrong) {
        return BadArguments(*command, wrong.what(), err);
    }
}

void PrintManPage(std::span<const ToolCommand> commands, std::ostream& out) {
    out << kManHead;
    for (const ToolCommand& command : commands) {
        // Each command becomes a .TP entry: its name bold, operands italic and options laid out as
        // in UsageLine, then the summary with a full stop added.
        out << ".TP\n\\fB" << Roff(command.name) << "\\fR";
        for (const char* operand : command.operands) {
            out << " \\fI" << Roff(operand) << "\\fR";
        }
        for (const ToolOption& option : command.options) {
            out << (option.required ? " \\fB" : " [\\fB") << Roff(option.name) << "\\fR";
            for (const char* value : option.values) {
                out << " \\fI" << Roff(value) << "\\fR";
            }
            out << (option.required ? "" : "]");
        }
        out << "\n" << Roff(command.summary) << ".\n";
    }
    out << kManTail;
}

void PrintCompletion(std::span<const ToolCommand> commands, std::ostream& out) {
    out << "# bash completion for ovelle-tool, written by ovelle-tool --completion from its "
           "command table\n"
           "_ovelle_tool() {\n"
           "    local cur prev words cword\n"
           "    _init_completion || return\n"
           "    local commands='";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        out << (i ? " " : "") << commands[i].name;
    }
    out << "'\n    local operands='' options=''\n    case ${words[1]} in\n";
    for (const ToolCommand& command : commands) {
        out << "        " << command.name << ")\n            operands='";
        for (std::size_t i = 0; i < command.operands.size(); ++i) {
            const std::string_view kind = FileKind(command.operands[i]);
            // Each operand becomes its file kind or "-", in operand order, so the body can index
            // it by the operand count.
            out << (i ? " " : "") << (kind.empty() ? "-" : kind);
        }
        out << "'\n            options='";
        for (std::size_t i = 0; i < command.options.size(); ++i) {
            // Each option as name:count, the count being how many value words follow it.
            out << (i ? " " : "") << command.options[i].name << ":"
                << command.options[i].values.size();
        }
        out << "'\n            ;;\n";
    }
    out << "    esac\n" << kCompletionBody;
}

}  // namespace ovelle
