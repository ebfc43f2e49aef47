#pragma once
// LoadBookFile and SaveBookFile with their buffer sizes as parameters, so that tests can make
// every item cross a buffer boundary.

#include <cstddef>
#include <string>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookFile.h"

namespace ovelle {

inline constexpr std::size_t kLoadBufferBytes = 512 * 1024;
inline constexpr std::size_t kSaveChunkBytes = 1024 * 1024;

LoadResult LoadBookFileBuffered(const std::string& path, MPT_Book& book, ReadError& error,
                                std::size_t bufferBytes);

bool SaveBookFileChunked(const std::string& path, const MPT_Book& book, std::string& why,
                         std::size_t chunkBytes);

}  // namespace ovelle
