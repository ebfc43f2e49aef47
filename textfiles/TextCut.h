#pragma once
// Shortening stored text without splitting a character. Stored strings are bytes: text that
// is valid UTF-8 is counted in characters (code points), anything else (Windows-1252 from
// learning files made on Windows) in bytes, one byte per character.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Utf8.h"  // FirstBytesWhole and the UTF-8 check

namespace ovelle {

// The number of characters of `s`, as described above.
std::size_t CharCount(std::string_view s);

// The first `n` characters of `s` (all of it when it is shorter).
std::string FirstChars(std::string_view s, std::size_t n);

}  // namespace ovelle
