/*
 * Counts and cuts stored text in characters when it is valid UTF-8, and in bytes otherwise.
 */
#include "textfiles/TextCut.h"

#include "platform/Utf8.h"

namespace ovelle {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::size_t CharCount(std::string_view s) {
    if (!IsValidUtf8(s)) {
        return s.size();
    }
    std::size_t count = 0;
    // Each byte that is not of the form 10xxxxxx begins a character: "café" in UTF-8 is 5 bytes
    // and 4 characters.
    for (const char c : s) {
        if (!IsContinuation(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

std::string FirstChars(std::string_view s, std::size_t n) {
    if (!IsValidUtf8(s)) {
        return std::string(s.substr(0, n));
    }
    std::size_t i = 0;
    for (std::size_t taken = 0; i < s.size() && taken < n; ++taken) {
        i += Utf8SequenceLength(s, i);
    }
    return std::string(s.substr(0, i));
}

}  // namespace ovelle
