#pragma once
// What every ovelle-tool command shares: reading and saving a book with the tool's messages,
// and the check that the output all arrived.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "model/Book.h"

namespace ovelle {

inline constexpr const char* kToolPrefix = "ovelle-tool: ";

// Reads the learning file at `path`; false with a message on `err` when it cannot.
bool Load(const std::string& path, MPT_Book& book, std::ostream& err);
// False, with a message on `err`, when the user may not replace the file at `path` (a file or
// folder that is read-only), as the program refuses it: renaming over the file would not stop.
bool MayReplace(const std::string& path, std::ostream& err);
// Replaces the learning file at `path` atomically (MayReplace first); false with a message on
// `err`.
bool Save(const std::string& path, const MPT_Book& book, std::ostream& err);
// The chapter a command line names, counted from 1, as every command takes one: a word that
// is not a number is the command line's fault (throws ToolUsageError); a number the book has
// no chapter for is the book's, said on `err`, and gives none.
std::optional<std::size_t> ChapterIndex(const std::string& text, const MPT_Book& book,
                                        std::ostream& err);
// kToolOk when everything written to `out` arrived (a full disk, a closed pipe fail).
int Finish(std::ostream& out, std::ostream& err);
// For a command whose files are written by now: a report that did not arrive is said on `err`
// but does not fail the command, so a script that retries on failure does not do it twice.
int FinishReport(std::ostream& out, std::ostream& err);

}  // namespace ovelle
