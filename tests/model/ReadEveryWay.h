#pragma once
// Reads one input through the in-memory reader and through streamed readers with small
// buffers and sources that hand out little at a time, and checks that all of them agree: the
// same result, the same error at the same offset, the same book.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/ArchiveDetail.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/ByteReader.h"

namespace ovelle::test {

struct StreamWay {
    std::size_t bufferBytes;
    std::size_t step;  // the most the source hands out per read
};

// Every item crosses a buffer boundary in one way or another.
inline const std::vector<StreamWay>& StreamWays() {
    static const std::vector<StreamWay> ways = {
        {1, 1}, {2, 1}, {3, 2}, {7, 7}, {7, 3}, {64, 1000}, {4096, 1000}, {1 << 20, 1 << 20},
    };
    return ways;
}

// Reads `bytes` every way; the in-memory result is returned in `book` and `error`.
inline bool ReadEveryWay(std::span<const std::uint8_t> bytes, MPT_Book& book, ReadError& error,
                         std::uint32_t indexLimit = kRunningIndexLimit) {
    const bool ok = ReadBookWithIndexLimit(bytes, book, error, indexLimit);
    for (const StreamWay& way : StreamWays()) {
        SCOPED_TRACE(testing::Message() << "buffer " << way.bufferBytes << ", step " << way.step);
        SpanSource source(bytes, way.step);
        ByteReader reader(source, bytes.size(), way.bufferBytes);
        EXPECT_TRUE(reader.ReadAhead());
        // Something to clear, so that a failed read has to reset it.
        MPT_Book streamed;
        streamed.m_owner = "stale";
        streamed.m_chapters.push_back(std::make_unique<MPT_Chapter>());
        ReadError streamedError;
        EXPECT_EQ(ReadBookFrom(reader, streamed, streamedError, indexLimit), ok);
        EXPECT_EQ(streamedError.what, error.what);
        EXPECT_EQ(streamedError.offset, error.offset);
        EXPECT_EQ(FirstStoredDifference(streamed, book), "");
    }
    return ok;
}

}  // namespace ovelle::test
