/*
 * Decodes little-endian UTF-16 code units into UTF-8, joining each high surrogate with the low one
 * after it and turning any lone surrogate into U+FFFD.
 */
#include "model/WideText.h"

#include "platform/StoredText.h"

namespace ovelle {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t Unit(const std::uint8_t* units, std::size_t i) {
    // Byte 2i is the low half and byte 2i+1 the high half of unit i.
    return static_cast<char32_t>(units[2 * i] | (units[2 * i + 1] << 8));
}

bool IsHigh(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string Utf16LeToUtf8(const std::uint8_t* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t u = Unit(units, i);
        if (IsHigh(u) && i + 1 < count && IsLow(Unit(units, i + 1))) {
            const char32_t low = Unit(units, i + 1);
            // For example, the pair D83D, DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            // A low surrogate on its own, or a high one that is last or not followed by a low one,
            // ends here.
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace ovelle
