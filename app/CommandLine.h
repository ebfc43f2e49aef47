#pragma once
// The learning file named on the command line: `ovelle [FILE.sdz]`.

#include <string>
#include <vector>

namespace ovelle {

// The arguments after the program name as one text, the way the command line holds it (so an
// unquoted name with blanks still names one file), made absolute against `currentDir`; ""
// when there are none.
std::string LastFileFromCommandLine(const std::vector<std::string>& args,
                                    const std::string& currentDir);

}  // namespace ovelle
