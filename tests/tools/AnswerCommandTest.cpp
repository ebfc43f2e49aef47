/*
 * Runs the answer command in-process and checks its exit code, standard output and standard error.
 * A right answer exits 0 and prints right. A wrong one exits 1 and prints the solution and the
 * typed text, with the differing span in brackets padded with blanks so both lines line up.
 * Options relax the comparison by case, accents and spaces, or accept one of several ;-separated
 * alternatives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::RunInProcess;

TEST(ToolAnswer, VerdictAndAlignedDifference) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
    };
    // Against "Paris", the missing "ri" in "Pas" shows as two blanks; without --ignore-case, the
    // two letters ss are aligned against ß plus a blank.
    const Case cases[] = {
        {{"answer", "Paris", "Paris"}, 0, "right\n"},
        {{"answer", "Paris", "paris"}, 1, "wrong\nanswer: [P]aris\ntyped:  [p]aris\n"},
        {{"answer", "Paris", "paris", "--ignore-case"}, 0, "right\n"},
        {{"answer", "Paris", "Pas"}, 1, "wrong\nanswer: Pa[ri]s\ntyped:  Pa[  ]s\n"},
        {{"answer", "Köln", " koln. ", "--ignore-case", "--ignore-accents", "--ignore-spaces"},
         0,
         "right\n"},
        {{"answer", "car; automobile", "automobile", "--alternatives"}, 0, "right\n"},
        {{"answer", "car; automobile", "automobil", "--alternatives"},
         1,
         "wrong\nanswer: automobil[e]\ntyped:  automobil[ ]\n"},
        {{"answer", "北京", "南京", "--ignore-accents"},
         1,
         "wrong\nanswer: [北]京\ntyped:  [南]京\n"},
        {{"answer", "Straße", "STRASSE", "--ignore-case"}, 0, "right\n"},
        {{"answer", "Straße", "Strasse"}, 1, "wrong\nanswer: Stra[ß ]e\ntyped:  Stra[ss]e\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " / " + c.args[2]);
        const test::ToolRun run = RunInProcess(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(ToolAnswer, BadArgumentsExitWithTwo) {
    // Each row must exit with 2, print nothing to standard output and write some error text.
    const std::vector<std::string> bad[] = {
        {"answer"},
        {"answer", "Paris"},
        {"answer", "Paris", "Paris", "--ignore-everything"},
        {"answer", "Paris", "Paris", "extra"},
        {"answer", "caf\xE9", "cafe"},  // not UTF-8
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.size());
        const test::ToolRun run = RunInProcess(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

}  // namespace
}  // namespace ovelle
