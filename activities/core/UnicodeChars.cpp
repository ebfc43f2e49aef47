/*
 * Wraps utf8proc and the stored-text decoder as the code-point helpers that answer checking and
 * the difference use. They cover decoding and encoding, white space and punctuation by Unicode
 * category, trimming, grapheme splitting and column widths.
 */
#include "activities/core/UnicodeChars.h"

#include <utf8proc.h>

#include "platform/StoredText.h"

namespace ovelle {

std::u32string CodePointsOf(std::string_view utf8) {
    return StoredToCodePoints(utf8);
}

std::string Utf8Of(std::u32string_view chars) {
    std::string out;
    // Reserves one byte per code point, a lower bound, since UTF-8 takes one to four bytes each.
    out.reserve(chars.size());
    for (const char32_t c : chars) {
        AppendUtf8(out, c);
    }
    return out;
}

bool IsWhiteSpace(char32_t c) {
    // Tab, line feed and the other listed controls fall in category Cc, not a separator category,
    // so they are named here before the category test.
    if (c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85) {
        return true;
    }
    const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP;
}

// All seven punctuation categories count, connectors and dashes included.
bool IsPunctuation(char32_t c) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_PD:
        case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE:
        case UTF8PROC_CATEGORY_PI:
        case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO:
            return true;
        default:
            return false;
    }
}

std::string TrimWhiteSpace(std::string_view utf8) {
    const std::u32string chars = CodePointsOf(utf8);
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && IsWhiteSpace(chars[begin])) {
        ++begin;
    }
    // This loop stops at begin, so text that is all white space gives an empty string.
    while (end > begin && IsWhiteSpace(chars[end - 1])) {
        --end;
    }
    return Utf8Of(std::u32string_view(chars).substr(begin, end - begin));
}

std::string MapUtf8(const std::string& utf8, int flags) {
    return NormalizedUtf8With(utf8, flags);
}

std::vector<std::u32string> Graphemes(std::u32string_view chars) {
    std::vector<std::u32string> out;
    utf8proc_int32_t state = 0;
    // The first code point always opens a grapheme. State carries over between calls, so breaks
    // that depend on earlier characters come out right. Empty input gives no graphemes.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 ||
            utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(chars[i - 1]),
                                             static_cast<utf8proc_int32_t>(chars[i]), &state)) {
            out.emplace_back();
        }
        out.back() += chars[i];
    }
    return out;
}

int ColumnsOf(std::u32string_view chars) {
    int columns = 0;
    for (const char32_t c : chars) {
        // utf8proc_charwidth gives 0 for combining marks and 2 for wide characters, so a letter
        // with its mark takes one column.
        columns += utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
    }
    return columns;
}

}  // namespace ovelle
