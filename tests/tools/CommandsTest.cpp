// new, check and stats, the usage rules, and the real program's exit codes and streams.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "model/BookFile.h"
#include "tests/support/core/Spawn.h"
#include "tests/support/core/TempDir.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::ReadAllBytes;
using test::RunInProcess;
using test::TempDir;
using test::WriteAllBytes;

// Appends a chapter with the given flags and that many facts, whose questions are Q0, Q1 and so
// on; their answers stay empty.
void AddChapterOfFacts(MPT_Book& book, int facts, bool mastered, bool summary) {
    book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    MPT_Chapter& chapter = *book.m_chapters.back();
    chapter.m_description = "Chapter";
    chapter.m_mastered = mastered ? 1 : 0;
    chapter.m_summary = summary ? 1 : 0;
    for (int i = 0; i < facts; ++i) {
        chapter.m_facts.emplace_back();
        chapter.m_facts.back().m_question = "Q" + std::to_string(i);
    }
}

// new writes the same bytes as the library's new book and prints nothing.
TEST(ToolNew, WritesTheResetBook) {
    TempDir dir;
    // An existing file is replaced whole.
    WriteAllBytes(dir.File("new.sdz"), std::vector<std::uint8_t>(500, 0xAA));
    const auto run = RunInProcess({"new", dir.File("new.sdz")});
    EXPECT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadAllBytes(dir.File("new.sdz")), test::NewBookBytes());

    const auto failed = RunInProcess({"new", dir.File("missing/new.sdz")});
    EXPECT_EQ(failed.code, kToolFailed);
    const std::string prefix = "ovelle-tool: cannot write " + dir.File("missing/new.sdz") + ": ";
    EXPECT_EQ(failed.err.substr(0, prefix.size()), prefix) << failed.err;
    // The reason after the colon must be more than a bare newline.
    EXPECT_GT(failed.err.size(), prefix.size() + 1);  // and why
}

// check prints the chapter and fact counts of a readable file; this fixture holds one chapter and
// two facts.
TEST(ToolCheck, ReadableFileIsAccepted) {
    TempDir dir;
    WriteAllBytes(dir.File("ex.sdz"), test::OneChapterBytes());
    const auto run = RunInProcess({"check", dir.File("ex.sdz")});
    EXPECT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.out, dir.File("ex.sdz") + ": readable, chapters: 1, facts: 2\n");
    EXPECT_EQ(run.err, "");
}

TEST(ToolCheck, BadFilesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;  // the words before the offset
    };
    // Four damaged files, each run through every command that reads a book, because they all share
    // the reader's message.
    auto truncated = test::OneChapterBytes();
    truncated.resize(150);  // inside the second fact's answer
    auto wrongClass = test::OneChapterBytes();
    // Replaces 13 bytes at offset 84 with a 2-byte length of 8 and the eight characters MPT_Fact,
    // so the reader finds the fact class where a chapter was tagged.
    wrongClass.erase(wrongClass.begin() + 84, wrongClass.begin() + 97);
    wrongClass.insert(wrongClass.begin() + 84,
                      {0x08, 0x00, 'M', 'P', 'T', '_', 'F', 'a', 'c', 't'});
    auto bookOnly = test::NewBookBytes();
    bookOnly.resize(79);  // half a chapter count
    const Case cases[] = {
        {"truncated fact", truncated, "the file ends too early"},
        {"chapter tagged as a fact", wrongClass, "the chapter list holds something else"},
        {"truncated count", bookOnly, "the file ends too early"},
        {"empty file", {}, "the file ends too early"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteAllBytes(dir.File("bad.sdz"), c.bytes);
        for (const char* command : {"check", "dump", "stats"}) {
            const auto run = RunInProcess({command, dir.File("bad.sdz")});
            EXPECT_EQ(run.code, kToolFailed) << c.name << " " << command;
            EXPECT_EQ(run.out, "") << c.name << " " << command;
            const std::string prefix =
                "ovelle-tool: " + dir.File("bad.sdz") + " is not a readable learning file: ";
            EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << c.name << ": " << run.err;
            // A reason in words, then where it was found.
            const std::regex shape(".*: " + std::string(c.reason) +
                                   ".* \\(at byte offset [0-9]+\\)\n");
            EXPECT_TRUE(std::regex_match(run.err, shape)) << c.name << ": " << run.err;
        }
    }
}

// A missing file fails before any reading, with the same exact message for all three commands.
TEST(ToolCheck, MissingFileCannotBeOpened) {
    TempDir dir;
    for (const char* command : {"check", "dump", "stats"}) {
        const auto run = RunInProcess({command, dir.File("none.sdz")});
        EXPECT_EQ(run.code, kToolFailed) << command;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "ovelle-tool: cannot open " + dir.File("none.sdz") + "\n");
    }
}

TEST(ToolStats, FiguresOfTheInformationScreen) {
    struct Case {
        const char* name;
        std::int32_t editTime;
        std::int32_t learnTime;
        std::vector<std::tuple<int, bool, bool>> chapters;  // facts, mastered, summary
        const char* expected;
    };
    // The expected figures show times in whole minutes (185 gives 3, 7200 gives 120, 59 gives 0).
    // Facts of summary chapters are left out of the totals, so 40 + 25 gives 65, not 75. ETA is
    // empty with no facts and "A+" when nothing is left to master.
    const Case cases[] = {
        {"no chapters",
         0,
         0,
         {},
         "Time Editing: 0\nTime Learning: 0\nTotal NS Facts: 0\nNS Facts Mastered: 0\n"
         "NS Facts to Master: 0\nETA Hours: \n"},
        {"hours still to go",
         185,
         7200,
         {{40, true, false}, {25, false, false}, {10, false, true}},
         "Time Editing: 3\nTime Learning: 120\nTotal NS Facts: 65\nNS Facts Mastered: 40\n"
         "NS Facts to Master: 25\nETA Hours: 1.2\n"},
        {"all mastered",
         59,
         59,
         {{3, true, false}, {4, true, false}, {9, false, true}},
         "Time Editing: 0\nTime Learning: 0\nTotal NS Facts: 7\nNS Facts Mastered: 7\n"
         "NS Facts to Master: 0\nETA Hours: A+\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        MPT_Book book;
        book.m_editTime = c.editTime;
        book.m_learnTime = c.learnTime;
        // Each tuple unpacks as the fact count, the mastered flag and the summary flag.
        for (const auto& [facts, mastered, summary] : c.chapters) {
            AddChapterOfFacts(book, facts, mastered, summary);
        }
        std::string why;
        ASSERT_TRUE(SaveBookFile(dir.File("s.sdz"), book, why)) << why;
        const auto run = RunInProcess({"stats", dir.File("s.sdz")});
        EXPECT_EQ(run.code, kToolOk) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// Without a command (or with one that does not exist) the whole usage goes to standard error;
// a known command with the wrong arguments says what is wrong and gives its own usage line.
TEST(ToolUsage, WrongUsagePrintsTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string usage;  // the command's usage line; empty: the whole usage
    };
    // "NEW" shows that command names match case-sensitively. A missing or unknown command gets the
    // whole usage; a known one with the wrong number of operands or an unknown option gets a
    // message naming it, then its own usage line.
    const Case cases[] = {
        {{}, ""},
        {{"bogus"}, ""},
        {{"NEW", "a.sdz"}, ""},
        {{"new"}, "new FILE.sdz"},
        {{"new", "a.sdz", "b.sdz"}, "new FILE.sdz"},
        {{"check"}, "check FILE.sdz"},
        {{"dump", "a", "b"}, "dump FILE.sdz"},
        {{"build", "in.json"}, "build IN.json OUT.sdz"},
        {{"build", "in.json", "out.sdz", "extra"}, "build IN.json OUT.sdz"},
        {{"stats"}, "stats FILE.sdz"},
        {{"stats", "a.sdz", "--fast"}, "stats FILE.sdz"},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess(c.args);
        EXPECT_EQ(run.code, kToolUsage) << testing::PrintToString(c.args);
        EXPECT_EQ(run.out, "");
        if (c.usage.empty()) {
            // rfind(prefix, 0) == 0 tests that the text starts with the prefix, because rfind
            // starting from position 0 can only match there.
            EXPECT_EQ(run.err.rfind("usage: ovelle-tool ", 0), 0u) << run.err;
            // The whole usage must include the usage line of every command in the table the tool
            // itself uses.
            for (const ToolCommand& command : ToolCommands()) {
                EXPECT_NE(run.err.find(UsageLine(command)), std::string::npos) << command.name;
            }
        } else {
            EXPECT_EQ(run.err.rfind("ovelle-tool: " + c.args.at(0) + ": ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("\nusage: ovelle-tool " + c.usage + "\n"), std::string::npos)
                << run.err;
        }
    }
    // --help alone is not an error: the exit code is ok and the usage goes to standard output.
    const auto help = RunInProcess({"--help"});
    EXPECT_EQ(help.code, kToolOk);
    EXPECT_EQ(help.out.rfind("usage: ovelle-tool ", 0), 0u);
    EXPECT_EQ(help.err, "");
}

// Every command answers --help on standard output with its usage line, and exits 0.
TEST(ToolUsage, EveryCommandAnswersHelp) {
    // At least 13 commands must be in the table. The "-h" case checks that help is honoured even
    // after an operand.
    ASSERT_GE(ToolCommands().size(), 13u);
    for (const ToolCommand& command : ToolCommands()) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command.name, "--help"},
              std::vector<std::string>{command.name, "x", "-h"}}) {
            const auto run = RunInProcess(args);
            EXPECT_EQ(run.code, kToolOk) << command.name;
            EXPECT_EQ(run.out.rfind("usage: ovelle-tool " + UsageLine(command) + "\n", 0), 0u)
                << run.out;
            EXPECT_EQ(run.err, "") << command.name;
        }
    }
    // The table's first entry is new, and its usage line is exactly "new FILE.sdz".
    EXPECT_EQ(UsageLine(ToolCommands()[0]), "new FILE.sdz");
}

// The manual page and the completion are printed from the same table, so each names every
// command; the page is roff that man renders, the completion a script bash accepts.
TEST(ToolUsage, ManualPageAndCompletionNameEveryCommand) {
    const auto man = RunInProcess({"--man"});
    const auto completion = RunInProcess({"--completion"});
    ASSERT_EQ(man.code, kToolOk);
    ASSERT_EQ(completion.code, kToolOk);
    EXPECT_EQ(man.out.rfind(".TH OVELLE\\-TOOL 1 ", 0), 0u) << man.out;
    for (const ToolCommand& command : ToolCommands()) {
        std::string roffName;  // a hyphen in roff is "\-"
        for (const char c : std::string(command.name)) {
            roffName += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        // Each command must appear as the bold tag of a .TP paragraph.
        EXPECT_NE(man.out.find(".TP\n\\fB" + roffName + "\\fR"), std::string::npos) << command.name;
        // Each command must be a case label in the completion script, indented eight spaces.
        EXPECT_NE(completion.out.find("        " + std::string(command.name) + ")\n"),
                  std::string::npos)
            << command.name;
    }
    // The file kinds the completion offers come from the operand names.
    EXPECT_NE(completion.out.find("        export)\n            operands='sdz - txt'\n"),
              std::string::npos)
        << completion.out;
    // picture offers a bmp operand, then a png one, and an option --window that takes two words,
    // as the completion test below shows with "3 4".
    EXPECT_NE(completion.out.find("        picture)\n            operands='bmp png'\n"
                                  "            options='--window:2'\n"),
              std::string::npos)
        << completion.out;
}

// The completion as bash runs it: the helpers of bash-completion are replaced by two that show
// what it asked for, and each case completes one command line (the last word being typed).
TEST(ToolUsage, TheCompletionOffersWhatEachWordCanBe) {
    TempDir dir;
    const std::string script = dir.File("completion.sh");
    {
        std::ofstream out(script, std::ios::binary);
        // The stubs stand in for bash-completion. _init_completion fills words, cword and cur from
        // the completion variables, and _filedir records the requested kind as "files:KIND"
        // instead of listing files. printf with no arguments still prints its format once, so an
        // empty reply list prints one empty line.
        out << "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; "
               "cur=${words[cword]}; }\n"
               "_filedir() { COMPREPLY=(\"files:$1\"); }\n"
            << RunInProcess({"--completion"}).out
            << "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=()\n"
               "_ovelle_tool\n"
               "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    }
    struct Case {
        std::vector<std::string> line;  // ovelle-tool and its words, the last one being typed
        std::string offered;            // one offer a line
    };
    // A prefix offers the matching commands in table order, and operands offer their file kinds.
    // After "export b.sdz" the chapter number offers nothing, and the two words after --window are
    // skipped before the next operand.
    const Case cases[] = {
        {{"ovelle-tool", "ex"}, "export\nexam\nexport-csv\nexport-apkg\n"},
        {{"ovelle-tool", "export", ""}, "files:sdz\n"},
        {{"ovelle-tool", "export", "b.sdz", "1", ""}, "files:txt\n"},
        {{"ovelle-tool", "export", "b.sdz", ""}, "\n"},  // a chapter number: nothing to offer
        {{"ovelle-tool", "import", "b.sdz", "--"}, "--help\n--after\n"},
        {{"ovelle-tool", "picture", "--window", "3", ""}, "\n"},
        {{"ovelle-tool", "picture", "--window", "3", "4", ""}, "files:bmp\n"},
        {{"ovelle-tool", "picture", "a.bmp", "--window", "3", "4", ""}, "files:png\n"},
        {{"ovelle-tool", "build", "in.json", ""}, "files:sdz\n"},
    };
    for (const Case& c : cases) {
        // bash runs the script directly, and the words of the command line become its positional
        // parameters.
        std::vector<std::string> words = {"/bin/bash", script};
        words.insert(words.end(), c.line.begin(), c.line.end());
        // bash must exit 0 and write nothing to standard error.
        ASSERT_EQ(test::RunAndWait(words, dir.File("out"), dir.File("err")), 0);
        EXPECT_EQ(test::TextOf(ReadAllBytes(dir.File("out"))), c.offered)
            << testing::PrintToString(c.line);
        EXPECT_EQ(test::TextOf(ReadAllBytes(dir.File("err"))), "");
    }
}

// The real program, with its standard streams caught in files.
test::ToolRun RunProgram(const TempDir& dir, const std::vector<std::string>& args) {
    // OVELLE_TOOL_PATH is a macro naming the built program, so this runs the real binary rather
    // than the in-process entry.
    std::vector<std::string> words = {OVELLE_TOOL_PATH};
    words.insert(words.end(), args.begin(), args.end());
    test::ToolRun run;
    run.code = test::RunAndWait(words, dir.File("stdout.txt"), dir.File("stderr.txt"));
    run.out = test::TextOf(ReadAllBytes(dir.File("stdout.txt")));
    run.err = test::TextOf(ReadAllBytes(dir.File("stderr.txt")));
    return run;
}

// The real exit codes are 0 for success, 1 for failure and 2 for wrong usage. The program's dump
// must match the in-process one and start with "{", then keys indented two spaces.
TEST(ToolProgram, ExitCodesAndStreams) {
    TempDir dir;
    const std::string book = dir.File("book.sdz");

    auto run = RunProgram(dir, {"new", book});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadAllBytes(book), test::NewBookBytes());

    run = RunProgram(dir, {"dump", book});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, RunInProcess({"dump", book}).out);
    EXPECT_EQ(run.out.rfind("{\n  \"m_course\": \"\",\n", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");

    run = RunProgram(dir, {"check", dir.File("missing.sdz")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ovelle-tool: cannot open " + dir.File("missing.sdz") + "\n");

    run = RunProgram(dir, {});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("usage: ovelle-tool ", 0), 0u) << run.err;
}

// A failed write to standard output must make the program exit 1, not be ignored.
TEST(ToolProgram, OutputThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    WriteAllBytes(dir.File("ex.sdz"), test::OneChapterBytes());
    // /dev/full takes nothing: every write fails with ENOSPC.
    EXPECT_EQ(
        test::RunAndWait({OVELLE_TOOL_PATH, "dump", dir.File("ex.sdz")}, "/dev/full", "/dev/null"),
        1);
}

}  // namespace
}  // namespace ovelle
