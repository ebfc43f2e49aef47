/*
 * Turns typed text into a 32-bit integer: blanks, an optional sign, then digits, with values past
 * the range clamped to its ends.
 */
#include "screens/ParseLeadingInt.h"

#include <limits>

namespace ovelle {

std::int32_t ParseLeadingInt(const std::string& text) {
    std::size_t i = 0;
    // The blanks isspace() knows in the C locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at kMax + 1 keeps a long string of digits from overflowing, and still lets
        // "-2147483648" come out as exactly kMin once negated, while "99999999999" ends as kMax.
        if (value > kMax + 1) {
            value = kMax + 1;  // enough to know it is out of range either way
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > kMax) {
        return static_cast<std::int32_t>(kMax);
    }
    if (value < kMin) {
        return static_cast<std::int32_t>(kMin);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace ovelle
