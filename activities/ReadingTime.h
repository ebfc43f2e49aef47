#pragma once
// How long Review shows a question or an answer, from the book's reading speeds, and what
// Faster and Slower make of those speeds.

#include <cstdint>
#include <string_view>

namespace ovelle {

class MPT_Book;

// Time added to every reading time, so even a zero setting leaves a moment to read.
inline constexpr std::uint32_t kReadingExtraMs = 500;

// msPerChar × characters, at least minMs, both taken as unsigned 32-bit numbers as the book has
// always counted them (a negative setting is a very large one); kReadingExtraMs is not included.
// Characters are UTF-8 characters when `text` is valid UTF-8, else bytes.
std::uint32_t ReadingMs(std::int32_t msPerChar, std::int32_t minMs, std::string_view text);

// Faster: per-character settings × 0.9, minimums × 0.95; Slower: × 1.1 and × 1.05; each
// truncated toward zero, with no bounds but the range of the stored 32 bits.
void MakeReadingFaster(MPT_Book& book);
void MakeReadingSlower(MPT_Book& book);

}  // namespace ovelle
