#pragma once
// Book search: the chapters whose facts hold a text.

#include <cstddef>
#include <string_view>
#include <vector>

#include "model/Book.h"

namespace ovelle {

inline constexpr const char* kNothingToSearchFor =
    "You must enter some words to search for in the chapters";
inline constexpr const char* kSearchNotFound = "The expression was not found!";

// The positions, in book order, of the chapters with a fact whose question or answer holds
// the typed `text` (UTF-8) in its decoded text, whether the book stores it as UTF-8 or as
// Windows-1252 (letter case counts; examples, descriptions and prompts are not searched).
// Each chapter is listed once. An empty text finds nothing.
std::vector<std::size_t> SearchBook(const MPT_Book& book, std::string_view text);

}  // namespace ovelle
