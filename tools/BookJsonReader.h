#pragma once
// Reads the JSON form of a book (what `ovelle-tool dump` prints) back into a book, checking
// every key, type and range on the way.

#include <istream>
#include <string>

#include "model/Book.h"

namespace ovelle {

// Resets `book` and fills it from the JSON text in `in`. Fields left out keep the values of a
// reset book, a new chapter or a new fact. Numbers are accepted within the range of the field
// in memory; strings are JSON strings or {"hex": "..."}. On the first unknown key, wrong type,
// out-of-range number, bad hex or JSON syntax error returns false with `error` naming the place
// as a JSON pointer ("/m_chapters/3/m_facts/0/m_cplCount: ..."); `book` is then incomplete.
// The text is read as it streams in, so a large book is never held twice in memory.
bool ReadBookJson(std::istream& in, MPT_Book& book, std::string& error);

}  // namespace ovelle
