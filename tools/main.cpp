// ovelle-tool: learning files from the command line. The commands live in Commands.cpp.

#include <iostream>
#include <string>
#include <vector>

#include "tools/Commands.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ovelle::RunTool(args, std::cout, std::cerr);
}
