#pragma once
// How long Review shows a question or an answer, from the book's reading speeds, and what
// Faster and Slower make of those speeds.

#include <cstdint>
#include <string_view>

#include "activities/core/FactPart.h"

namespace ovelle {

class MPT_Book;

// Time added to every reading time, so even a zero setting leaves a moment to read.
inline constexpr std::uint32_t kReadingExtraMs = 500;

// msPerChar × characters, at least minMs, both taken as unsigned 32-bit numbers as the book has
// always counted them (a negative setting is a very large one); kReadingExtraMs is not included.
// Characters are UTF-8 characters when `text` is valid UTF-8, else bytes.
std::uint32_t ReadingMs(std::int32_t msPerChar, std::int32_t minMs, std::string_view text);

// The reading time of `part` of `fact` from the book's settings for that part; for a file
// (a sound, a picture) the length of its name counts.
std::uint32_t PartReadingMs(const MPT_Book& book, const MPT_Fact& fact, FactPart part);

// A reading time of `ms` as the show waits it: the time itself and kReadingExtraMs more.
std::int64_t ShownMs(std::uint32_t ms);

// Faster: per-character settings × 0.9, minimums × 0.95; Slower: × 1.1 and × 1.05; each
// truncated toward zero, with no bounds but the range of the stored 32 bits.
void MakeReadingFaster(MPT_Book& book);
void MakeReadingSlower(MPT_Book& book);

}  // namespace ovelle
