#pragma once
// Compares what a learning file keeps of two books: every stored field of the book, its
// chapters and their facts. Drawing objects, activity times and the file name do not count.

#include <string>

#include "model/Book.h"

namespace ovelle {

// "" when the stored contents are equal, otherwise where they first differ, as in
// "chapter 2, fact 7: m_answer".
std::string FirstStoredDifference(const MPT_Book& a, const MPT_Book& b);

}  // namespace ovelle
