#pragma once
// Splitting a full path the way the file dialogs' choices are taken apart: the directory up to
// and including its last separator, the bare file name, and the extension after its last dot.

#include <string>

namespace ovelle {

// "/a/b/c.txt" -> "/a/b/"; "" when the path has no separator.
std::string DirectoryPart(const std::string& path);
// "/a/b/c.txt" -> "c.txt".
std::string FileNamePart(const std::string& path);
// The text after the last dot of the file name, without the dot; "" when it has none.
std::string FileExtension(const std::string& path);
// ASCII letters made lower case; other bytes unchanged.
std::string AsciiLower(std::string text);

}  // namespace ovelle
