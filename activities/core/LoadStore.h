#pragma once
// Opening and saving the book the program works on, as the welcome screen does it: opening
// reads the learning file, writes its automatic backup and starts its CPL file anew.

#include <string>

namespace ovelle {

// "Load" reads `fileName` into theBook and writes its backup and CPL file; "Store" writes
// theBook to `fileName`. Failures are told to the user. 1 on success, 0 otherwise (and for
// any other mode).
int LoadStore(const std::string& fileName, const std::string& mode);

}  // namespace ovelle
