#pragma once
// Motivation quotes.

#include <cstdint>
#include <span>

namespace ovelle {

// Shows one quote, chosen by the seconds of the current local time.
void ShowQuote();

// The quotes, each "saying\n\n(source)".
std::span<const char* const> QuoteTable();

// The quote index the C runtime's generator picks when seeded with `seed`, for a table of
// `count` quotes (2 to 1001): draws above 1000 are folded by / 800, and drawing goes on
// until the result is at most count - 1.
int PickQuoteIndex(std::uint32_t seed, int count);

}  // namespace ovelle
