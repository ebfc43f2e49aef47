/*
 * Decides how stored bytes are read and converts between the readings: ASCII, strict UTF-8, and
 * Windows-1252 for anything that is not valid UTF-8. FormOf applies that rule, and most functions
 * here start from it before choosing a decoding, so counting, cutting and joining keep to
 * character boundaries in whichever form a string is stored. Comparison and search go through
 * utf8proc normalisation to form C. TextFinder prepares a typed needle once (form C, its
 * Windows-1252 bytes, its longest ASCII run), then matches each stored string only in the form
 * that string is read in.
 */
#include "platform/StoredText.h"

#include <string.h>
#include <utf8proc.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ovelle {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool IsAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Valid UTF-8 with every character below U+0300, where the combining marks begin: such text is
// in form C already (every one of those characters is, and none combines with another), so the
// most common accented texts of Western languages need no normalising.
bool BelowCombiningMarks(std::string_view utf8) {
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0xCC) {
            return false;  // the lead byte of U+0300 or above
        }
    }
    return true;
}

char32_t Windows1252CodePoint(unsigned char c) {
    // Only 0x80..0x9F differ; every other byte is its own code point, so 0xE9 stays U+00E9 while
    // 0x80 becomes the table's first entry.
    return (c >= 0x80 && c <= 0x9F) ? kWindows1252High[c - 0x80] : c;
}

std::optional<char> Windows1252Byte(char32_t cp) {
    // Code points below 0x80 and in 0xA0..0xFF are their own byte; the rest need a linear search
    // of the 32-entry table, whose index plus 0x80 is the byte. The five undefined codes sit in
    // the table as themselves, so they map back to their own bytes.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// The code point of the valid sequence of `len` bytes at `p`.
char32_t Utf8CodePoint(const char* p, std::size_t len) {
    const auto c = static_cast<unsigned char>(p[0]);
    if (len == 1) {
        return c;
    }
    // The lead byte keeps 5, 4 or 3 payload bits by length, and each continuation byte adds 6: C3
    // B1 gives 0x03, then (0x03 << 6) | 0x31 = 0xF1.
    char32_t cp = c & (len == 2 ? 0x1Fu : len == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < len; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(p[k]) & 0x3Fu);
    }
    return cp;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Reserves half again as much, since bytes 0x80 and up take two or three UTF-8 bytes; this is
    // only a size hint.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

// In UTF-8 mode it counts whole sequences: for "ñab" with n = 2 it steps 2 then 1 byte and returns
// 3. Otherwise one byte is one character, capped at the size.
std::size_t PrefixBytes(std::string_view s, std::size_t n, bool utf8) {
    if (!utf8) {
        return n < s.size() ? n : s.size();
    }
    std::size_t i = 0;
    for (std::size_t taken = 0; i < s.size() && taken < n; ++taken) {
        i += Utf8SequenceLength(s, i);
    }
    return i;
}

bool Holds(std::string_view haystack, std::string_view needle) {
    return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    // Picks 1 to 4 bytes by the value's range; U+00F1 takes the second branch and gives C3 B1.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        return 1;
    }
    std::size_t len = 0;
    // C0 and C1 could only start overlong two-byte forms, and F5..FF would exceed U+10FFFF, so
    // those lead bytes are rejected up front.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is invalid, and nothing past the end is read.
    if (i + len > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) {
            return 0;
        }
    }
    const char32_t cp = Utf8CodePoint(s.data() + i, len);
    // Three- and four-byte encodings of values that fit in fewer bytes, surrogates, and values
    // past U+10FFFF are rejected after decoding; E0 80 80 decodes to 0 and fails.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // ASCII bytes skip the sequence check as a fast path.
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = Utf8SequenceLength(s, i);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

StoredForm FormOf(std::string_view stored) {
    if (IsAscii(stored)) {
        return StoredForm::Ascii;
    }
    // Anything that fails strict UTF-8, even by a single byte, is read wholly as Windows-1252.
    return IsValidUtf8(stored) ? StoredForm::Utf8 : StoredForm::Windows1252;
}

std::string StoredToUtf8(std::string_view stored) {
    if (FormOf(stored) == StoredForm::Windows1252) {
        return Windows1252ToUtf8(stored);
    }
    return std::string(stored);
}

std::u32string StoredToCodePoints(std::string_view stored) {
    std::u32string out;
    out.reserve(stored.size());
    if (FormOf(stored) == StoredForm::Windows1252) {
        for (const char c : stored) {
            out += Windows1252CodePoint(static_cast<unsigned char>(c));
        }
        return out;
    }
    // Here the text is valid UTF-8, so every sequence length is nonzero and the loop always
    // advances.
    for (std::size_t i = 0; i < stored.size();) {
        const std::size_t len = Utf8SequenceLength(stored, i);
        out += Utf8CodePoint(stored.data() + i, len);
        i += len;
    }
    return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = Utf8SequenceLength(utf8, i);
        if (len == 0) {
            return std::nullopt;
        }
        const std::optional<char> byte = Windows1252Byte(Utf8CodePoint(utf8.data() + i, len));
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
        i += len;
    }
    return out;
}

std::string StoreTyped(std::string_view utf8, bool bookHoldsWindows1252) {
    // Storing as Windows-1252 is tried only for such books; a character without a byte, or bytes
    // that FormOf would read as UTF-8, fall back to the UTF-8 as typed.
    if (bookHoldsWindows1252) {
        std::optional<std::string> windows = Utf8ToWindows1252(utf8);
        // Bytes that happen to be valid UTF-8 would read back as other text.
        if (windows && FormOf(*windows) != StoredForm::Utf8) {
            return *std::move(windows);
        }
    }
    return std::string(utf8);
}

std::size_t CharCount(std::string_view stored) {
    switch (FormOf(stored)) {
        case StoredForm::Ascii:
        case StoredForm::Windows1252:
            // One byte per character in these forms.
            return stored.size();
        case StoredForm::Utf8:
            break;
    }
    std::size_t count = 0;
    // In valid UTF-8 each character has exactly one non-continuation byte, its lead.
    for (const char c : stored) {
        if (!IsContinuation(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

std::string FirstChars(std::string_view stored, std::size_t n) {
    // Windows-1252 and ASCII are cut per byte, since each byte is one character there.
    const bool utf8 = FormOf(stored) == StoredForm::Utf8;
    return std::string(stored.substr(0, PrefixBytes(stored, n, utf8)));
}

std::string FirstCharsUtf8(std::string_view stored, std::size_t n) {
    const std::string utf8 = StoredToUtf8(stored);
    return utf8.substr(0, PrefixBytes(utf8, n, true));
}

std::string FirstBytesWhole(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) {
        return std::string(s);
    }
    std::size_t cut = maxBytes;
    // Only valid UTF-8 is moved back; in Windows-1252 any byte boundary is a character boundary.
    // s[cut] exists because s is longer than maxBytes. With maxBytes 2, "añ" (61 C3 B1) lands on
    // B1 and backs up to 1, keeping "a".
    if (IsValidUtf8(s)) {
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(s[cut]))) {
            --cut;
        }
    }
    return std::string(s.substr(0, cut));
}

std::string JoinInOneForm(const std::vector<StoredPiece>& pieces) {
    // The first pass records which forms occur and the total size for the reserve.
    bool utf8 = false;
    bool windows = false;
    std::size_t size = 0;
    for (const StoredPiece& piece : pieces) {
        utf8 |= piece.form == StoredForm::Utf8;
        windows |= piece.form == StoredForm::Windows1252;
        size += piece.bytes.size();
    }
    std::string line;
    line.reserve(size);
    for (const StoredPiece& piece : pieces) {
        // Pieces are decoded only when UTF-8 and Windows-1252 pieces both occur; ASCII pieces read
        // the same either way and are kept as they are.
        line += utf8 && windows && piece.form == StoredForm::Windows1252
                    ? Windows1252ToUtf8(piece.bytes)
                    : piece.bytes;
    }
    return line;
}

std::string NormalizedUtf8With(std::string utf8, int utf8procOptions) {
    // Text below U+0300 has no marks and nothing that composes: it is its own form C. ASCII
    // stays as it is under every option but folding.
    if (utf8procOptions == 0 ? BelowCombiningMarks(utf8)
                             : IsAscii(utf8) && !(utf8procOptions & UTF8PROC_CASEFOLD)) {
        return utf8;
    }
    // UTF8PROC_STABLE with COMPOSE gives form C, with the caller's options applied in the same
    // pass; utf8proc_map allocates the result with malloc, and the unique_ptr below frees it on
    // every path out.
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
        static_cast<utf8proc_ssize_t>(utf8.size()), &mapped,
        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | utf8procOptions));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    if (length < 0) {
        return utf8;  // only on memory exhaustion: the text is already valid UTF-8
    }
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

std::string NormalizedUtf8(std::string_view stored) {
    return NormalizedUtf8With(StoredToUtf8(stored), 0);
}

bool SameText(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    return NormalizedUtf8(a) == NormalizedUtf8(b);
}

TextFinder::TextFinder(std::string_view typedUtf8)
    : m_utf8(NormalizedUtf8(typedUtf8)), m_ascii(IsAscii(m_utf8)) {
    if (m_ascii) {
        return;
    }
    m_windows = Utf8ToWindows1252(m_utf8);
    std::size_t start = 0;
    // Scans to one past the end so the final run is measured too; each non-ASCII byte ends a run.
    // For "café au" the runs are "caf" and " au", and the first is kept because the second is not
    // longer.
    for (std::size_t i = 0; i <= m_utf8.size(); ++i) {
        if (i == m_utf8.size() || static_cast<unsigned char>(m_utf8[i]) >= 0x80) {
            if (i - start > m_asciiRun.size()) {
                m_asciiRun = m_utf8.substr(start, i - start);
            }
            start = i + 1;
        }
    }
}

bool TextFinder::FoundIn(std::string_view stored) const {
    if (m_utf8.empty()) {
        return false;
    }
    // ASCII bytes mean the same characters in both forms and never occur inside a UTF-8
    // sequence, so a byte scan is exact.
    if (m_ascii) {
        return Holds(stored, m_utf8);
    }
    // A string without the needle's ASCII part holds it in neither form: most strings cost one
    // scan. A byte hit counts only when the string is read in the form the hit was made in.
    if (!m_asciiRun.empty() && !Holds(stored, m_asciiRun)) {
        return false;
    }
    // The UTF-8 needle counts only in strings read as UTF-8 and the Windows-1252 bytes only in
    // strings that are not, so a byte match in the other form is never a hit.
    if (Holds(stored, m_utf8) && IsValidUtf8(stored)) {
        return true;
    }
    return m_windows && Holds(stored, *m_windows) && !IsValidUtf8(stored);
}

}  // namespace ovelle
