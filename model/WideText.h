#pragma once
// Text stored as UTF-16LE code units, turned into the UTF-8 bytes the model keeps.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovelle {

// Converts `count` little-endian UTF-16 code units at `units`. A surrogate without its
// partner becomes U+FFFD.
std::string Utf16LeToUtf8(const std::uint8_t* units, std::size_t count);

}  // namespace ovelle
