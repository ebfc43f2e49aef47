#pragma once
// The JSON form of a whole book, as `ovelle-tool dump` prints it.

#include <ostream>

#include "model/Book.h"

namespace ovelle {

// Writes `book` as one JSON object: its stored fields by name in stored order, then
// "m_chapters", each chapter with its stored fields and then "m_facts", one fact a line. The
// text is produced fact by fact, so a book of a million facts is never held twice in memory.
void WriteBookJson(const MPT_Book& book, std::ostream& out);

}  // namespace ovelle
