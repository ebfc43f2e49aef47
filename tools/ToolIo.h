#pragma once
// What every ovelle-tool command shares: reading and saving a book with the tool's messages,
// and the check that the output all arrived.

#include <ostream>
#include <string>

#include "model/Book.h"

namespace ovelle {

inline constexpr const char* kToolPrefix = "ovelle-tool: ";

// Reads the learning file at `path`; false with a message on `err` when it cannot.
bool Load(const std::string& path, MPT_Book& book, std::ostream& err);
// Replaces the learning file at `path` atomically; false with a message on `err`.
bool Save(const std::string& path, const MPT_Book& book, std::ostream& err);
// kToolOk when everything written to `out` arrived (a full disk, a closed pipe fail).
int Finish(std::ostream& out, std::ostream& err);

}  // namespace ovelle
