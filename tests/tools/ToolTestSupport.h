#pragma once
// Shared pieces of the ovelle-tool tests: running a command in-process, and the learning file
// bytes of the two worked examples.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/model/ExampleBooks.h"  // the hand-made 80- and 160-byte files
#include "tools/Commands.h"

namespace ovelle::test {

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline ToolRun RunInProcess(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.code = RunTool(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace ovelle::test
