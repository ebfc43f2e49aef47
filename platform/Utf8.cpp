/*
 * Validates UTF-8 one sequence at a time. Utf8SequenceLength checks the lead byte, the
 * continuation bytes and the decoded value at one position, and IsValidUtf8 walks the string with
 * it. FirstBytesWhole uses that verdict to decide whether a byte cut may move back to a character
 * boundary.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace ovelle {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        return 1;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so the range begins at 0xC2; 0xF5
    // and up would exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    if (i + len > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(cc)) {
            return 0;
        }
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Example: E0 80 80 decodes to 0, below 0x800, so it is an overlong form; ED A0 80 decodes to
    // 0xD800, a surrogate; both give 0.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = Utf8SequenceLength(s, i);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string FirstBytesWhole(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) {
        return std::string(s);
    }
    std::size_t cut = maxBytes;
    if (IsValidUtf8(s)) {
        // s[cut] is the first byte left out; stepping back over continuation bytes lands on the
        // lead byte of the split character, which is dropped too.
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(s[cut]))) {
            --cut;
        }
    }
    return std::string(s.substr(0, cut));
}

}  // namespace ovelle
