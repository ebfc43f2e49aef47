/*
 * Turns the book's reading-speed settings into a display time for a text, and rescales them for
 * Faster and Slower: ScaleAll gives one factor to both per-character settings and another to both
 * minimums, each result truncated and clamped by Scaled.
 */
#include "activities/ReadingTime.h"

#include <cmath>
#include <limits>

#include "model/Book.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

// value × factor, truncated toward zero; a result beyond the stored 32 bits stops at its edge
// instead of wrapping.
std::int32_t Scaled(std::int32_t value, double factor) {
    // Truncation is toward zero for negatives too: -15 × 1.1 = -16.5 gives -16, and 15 × 0.9 =
    // 13.5 gives 13; 9 × 1.1 = 9.9 gives 9, so Slower leaves a per-character setting below 10 as
    // it is.
    const double product = std::trunc(static_cast<double>(value) * factor);
    if (product >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (product <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(product);
}

void ScaleAll(MPT_Book& book, double perChar, double minimum) {
    book.m_qMsPerChar = Scaled(book.m_qMsPerChar, perChar);
    book.m_qMinMs = Scaled(book.m_qMinMs, minimum);
    book.m_aMsPerChar = Scaled(book.m_aMsPerChar, perChar);
    book.m_aMinMs = Scaled(book.m_aMinMs, minimum);
}

}  // namespace

std::uint32_t ReadingMs(std::int32_t msPerChar, std::int32_t minMs, std::string_view text) {
    const std::uint32_t product = static_cast<std::uint32_t>(msPerChar) * static_cast<std::uint32_t>(CharCount(text));
    const std::uint32_t minimum = static_cast<std::uint32_t>(minMs);
    // The larger of the two wins: 50 ms × 4 characters = 200 against a minimum of 1000 gives 1000.
    return product < minimum ? minimum : product;
}

void MakeReadingFaster(MPT_Book& book) {
    ScaleAll(book, 0.9, 0.95);
}

void MakeReadingSlower(MPT_Book& book) {
    ScaleAll(book, 1.1, 1.05);
}

}  // namespace ovelle
