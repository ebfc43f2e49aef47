#pragma once
// The one UTF-8 check. Stored strings are bytes: what is valid UTF-8 is shown and exchanged as
// UTF-8, anything else is taken as Windows-1252 from learning files made on Windows.

#include <cstddef>
#include <string>
#include <string_view>

namespace ovelle {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut off.
bool IsValidUtf8(std::string_view s);

// Length of the valid UTF-8 sequence starting at byte `i` of `s`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// At most `maxBytes` bytes from the start of `s`; when `s` is UTF-8 the cut moves back to the
// start of the character it would split.
std::string FirstBytesWhole(std::string_view s, std::size_t maxBytes);

}  // namespace ovelle
