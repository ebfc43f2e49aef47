#pragma once
// Where a user's own files live, and making the directories for them.

#include <string>

namespace ovelle {

// $HOME, or the home directory of the user's account when HOME is unset; "" when neither is
// known.
std::string HomeDirectory();

// The value of an XDG base-directory variable when it is set to an absolute path, else
// HomeDirectory() + "/" + `fallbackUnderHome`. Never ends in '/'.
std::string XdgBaseDirectory(const char* variable, const char* fallbackUnderHome);

// Creates `path` and any missing parents, each new one private to the user (0700). True when
// the directory exists afterwards; otherwise false with the reason in `why`.
bool MakeDirectories(const std::string& path, std::string& why);

}  // namespace ovelle
