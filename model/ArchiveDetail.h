#pragma once
// Pieces of the learning file reader that tests reach directly.

#include <cstdint>
#include <span>

#include "model/Archive.h"
#include "model/Book.h"

namespace ovelle {

// Classes and records share one running index, which must stay below this value.
inline constexpr std::uint32_t kRunningIndexLimit = 0x3FFFFFFE;

// ReadBook with another limit for the running index, so that the limit can be reached with
// a small file.
bool ReadBookWithIndexLimit(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error,
                            std::uint32_t indexLimit);

}  // namespace ovelle
