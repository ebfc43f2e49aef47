#pragma once
// Pieces of the learning file reader and writer that the file layer and tests reach directly.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/ByteReader.h"
#include "platform/AtomicFile.h"

namespace ovelle {

// Classes and records share one running index, which must stay below this value.
inline constexpr std::uint32_t kRunningIndexLimit = 0x3FFFFFFE;

// ReadBook with another limit for the running index, so that the limit can be reached with
// a small file.
bool ReadBookWithIndexLimit(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error,
                            std::uint32_t indexLimit);

// ReadBook over any reader, in memory or streamed: the one parser behind both.
bool ReadBookFrom(ByteReader& reader, MPT_Book& book, ReadError& error,
                  std::uint32_t indexLimit = kRunningIndexLimit);

// WriteBook's bytes handed to `sink` in pieces of `chunkBytes` (or whole, for a text at least
// that long), so that the file is never in memory whole. False as soon as the sink refuses a
// piece; nothing more is written then. Throws std::bad_alloc when the chunk cannot be had.
bool WriteBookTo(const MPT_Book& book, ByteSink& sink, std::size_t chunkBytes);

}  // namespace ovelle
