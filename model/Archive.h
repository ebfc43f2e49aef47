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

// The longest text a stored field may hold. No real book comes near it; a file that claims
// more is refused before memory is taken for it, and a book holding more is not saved, so
// the program never writes a file it would refuse to open.
inline constexpr std::uint64_t kMaxStoredTextBytes = std::uint64_t{64} << 20;

// The first bytes a learning file has while it is rewritten in place: the length prefix of a
// first text of 0xFFFFFFFF bytes, which no file holds. A file that still starts so was cut off
// in the middle of a save.
inline constexpr std::uint8_t kSaveInProgressStart[7] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr const char* kSaveCutOff = "a save of the file was cut off before it ended";

// Which text of `book` is longer than kMaxStoredTextBytes, in words for the user ("fact 3 of
// chapter 2: question is ... bytes long, ..."); "" when none is.
std::string FirstTextTooLong(const MPT_Book& book);

// Appends the learning file bytes of `book` to `out`.
void WriteBook(const MPT_Book& book, std::vector<std::uint8_t>& out);

// Resets `book` and fills it from `bytes`. On failure returns false, fills `error` and leaves
// `book` exactly as Reset leaves it.
bool ReadBook(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error);

}  // namespace ovelle
