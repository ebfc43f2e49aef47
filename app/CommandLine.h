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

// The arguments after the program name exactly as the system gave them: file names are bytes,
// and one that is not valid in the locale's encoding must still name its file.
std::vector<std::string> ArgumentBytes(int argc, const char* const* argv);

// Remembers `file`, named on the command line, as the last file used. When Ovelle.ini cannot
// be written, tells the user so once; the file still opens, since the welcome screen is given
// it directly. False when it could not be remembered.
bool RememberCommandLineFile(const std::string& file);

}  // namespace ovelle
