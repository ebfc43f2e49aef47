// Feeds arbitrary bytes to the learning file reader. A file that reads must come out of the
// writer as a file that reads to the same book and writes to the same bytes again. The same
// bytes also go through the streaming reader with a tiny buffer, so that every item may cross
// a buffer boundary, and the book is written again in tiny chunks: both must agree with the
// in-memory forms.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/ReadFaults.h"
#include "model/Archive.h"
#include "model/ArchiveDetail.h"
#include "model/Book.h"
#include "model/BookCompare.h"
#include "model/BookFile.h"
#include "model/ByteReader.h"
#include "platform/AtomicFile.h"

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& detail) {
    std::fprintf(stderr, "archive_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string Described(const ovelle::ReadError& error) {
    return error.what + " at " + std::to_string(error.offset);
}

class CollectingSink final : public ovelle::ByteSink {
public:
    bool Write(std::span<const std::uint8_t> bytes) override {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::vector<std::uint8_t> m_bytes;
};

// The streaming reader over the same bytes, its buffer and read size taken from the input's
// length so that runs vary them without spending input bytes on them.
void CompareStreamed(std::span<const std::uint8_t> bytes, bool ok, const ovelle::MPT_Book& book,
                     const ovelle::ReadError& error) {
    using namespace ovelle;
    const std::size_t buffer = 1 + bytes.size() % 7;
    const std::size_t step = 1 + bytes.size() % 5;
    SpanSource source(bytes, step);
    ByteReader reader(source, bytes.size(), buffer);
    if (!reader.ReadAhead()) {
        Mismatch("the span source failed", "");
    }
    MPT_Book streamed;
    ReadError streamedError;
    if (ReadBookFrom(reader, streamed, streamedError) != ok) {
        Mismatch("the streaming reader disagrees about the result:", Described(streamedError));
    }
    if (!ok && (streamedError.what != error.what || streamedError.offset != error.offset)) {
        Mismatch("the streaming reader gives another error:",
                 Described(streamedError) + " instead of " + Described(error));
    }
    const std::string diff = FirstStoredDifference(book, streamed);
    if (!diff.empty()) {
        Mismatch("the streaming reader gives another book:", diff);
    }
}

fuzz::ReadFaults& Faults() {
    static fuzz::ReadFaults faults;
    return faults;
}

// The learning file breaks at a place the input picks: it is refused, or (when the reader
// never needed the bytes past the break) read as the very book the whole file holds.
void CheckBrokenLoad(std::span<const std::uint8_t> bytes, bool ok, const ovelle::MPT_Book& whole) {
    if (bytes.empty()) {
        return;
    }
    const fuzz::MemoryFile file(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Faults().Arm(file.Path(), (bytes.front() * 257u + bytes.back()) % bytes.size(),
                 (bytes.size() & 1) != 0);
    ovelle::MPT_Book book;
    ovelle::ReadError error;
    const ovelle::LoadResult result = ovelle::LoadBookFile(file.Path(), book, error);
    Faults().Disarm();
    if (result == ovelle::LoadResult::Ok &&
        (!ok || !ovelle::FirstStoredDifference(book, whole).empty())) {
        Mismatch("a learning file that broke while it was read gave another book", "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovelle;
    const std::span<const std::uint8_t> bytes(data, size);
    MPT_Book book;
    ReadError error;
    const bool ok = ReadBook(bytes, book, error);
    CompareStreamed(bytes, ok, book, error);
    CheckBrokenLoad(bytes, ok, book);
    if (!ok) {
        if (error.what.empty() || error.offset > size) {
            Mismatch("a failed read gave no reason or an offset past the end:", Described(error));
        }
        const std::string left = FirstStoredDifference(book, MPT_Book());
        if (!left.empty() || !book.m_chapters.empty()) {
            Mismatch("a failed read left data in the book:", left);
        }
        return 0;
    }

    std::vector<std::uint8_t> first;
    WriteBook(book, first);
    CollectingSink chunked;
    if (!WriteBookTo(book, chunked, 1 + size % 11) || chunked.m_bytes != first) {
        Mismatch("writing in chunks gives other bytes", "");
    }
    MPT_Book again;
    if (!ReadBook(first, again, error)) {
        Mismatch("the writer's output does not read:", Described(error));
    }
    const std::string diff = FirstStoredDifference(book, again);
    if (!diff.empty()) {
        Mismatch("the book read back differs:", diff);
    }
    std::vector<std::uint8_t> second;
    WriteBook(again, second);
    if (second != first) {
        Mismatch("writing the book read back gives other bytes", "");
    }
    return 0;
}
