#pragma once
// Runs a program (words[0], a path) to its end with its standard output and error sent to
// files, as a user's shell would.

#include <string>
#include <vector>

namespace ovelle::test {

// The program's exit code, or -1 (after a test failure) when it could not be started or did
// not exit normally. The two files are created or truncated.
int RunAndWait(const std::vector<std::string>& words, const std::string& stdoutPath,
               const std::string& stderrPath);

}  // namespace ovelle::test
