#pragma once
// The learning file format: the book's fields, then its chapters and their facts, each list
// entry behind a class tag. Reading never trusts a length or a count it has not checked
// against the bytes that are really there.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/Book.h"

namespace ovelle {

struct ReadError {
    std::string what;          // plain words: what was wrong
    std::uint64_t offset = 0;  // where in the file it was found
};

// Appends the learning file bytes of `book` to `out`.
void WriteBook(const MPT_Book& book, std::vector<std::uint8_t>& out);

// Resets `book` and fills it from `bytes`. On failure returns false, fills `error` and leaves
// `book` exactly as Reset leaves it.
bool ReadBook(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error);

}  // namespace ovelle
