#pragma once
// Numbers typed into boxes, read the way the C library's decimal conversion reads them.

#include <cstdint>
#include <string>

namespace ovelle {

// Leading blanks skipped, an optional sign, then the digits up to the first other character;
// no digits gives 0. Values beyond the 32-bit range stop at its ends.
std::int32_t ParseLeadingInt(const std::string& text);

}  // namespace ovelle
