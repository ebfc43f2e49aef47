#pragma once
// A book keeps one encoding. A book made on Windows holds Windows-1252 text, which the old
// program still reads when the learner gives it back; text typed into such a book is stored
// the same way where it can be. Every other book gets UTF-8.

#include <string>
#include <string_view>

#include "model/Book.h"

namespace ovelle {

// Some stored text of the book is neither plain ASCII nor valid UTF-8.
bool BookHoldsWindows1252(const MPT_Book& book);

// What to store for text the user typed (UTF-8) into `book`.
std::string StoreTypedIn(const MPT_Book& book, std::string_view typedUtf8);

}  // namespace ovelle
