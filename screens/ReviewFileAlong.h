#pragma once
// After a book is saved under a new name: its spaced review file goes with it, and a failure
// to take it along is told (the book itself is saved either way).

#include <string>

namespace ovelle {

// `from` is the book's previous name, "" for a book never saved.
void TakeReviewFileAlong(const std::string& from, const std::string& to);

}  // namespace ovelle
