// Feeds arbitrary bytes to the learning file reader. A file that reads must come out of the
// writer as a file that reads to the same book and writes to the same bytes again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookCompare.h"

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& detail) {
    std::fprintf(stderr, "archive_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovelle;
    MPT_Book book;
    ReadError error;
    if (!ReadBook(std::span<const std::uint8_t>(data, size), book, error)) {
        if (error.what.empty() || error.offset > size) {
            Mismatch("a failed read gave no reason or an offset past the end:",
                     error.what + " at " + std::to_string(error.offset));
        }
        const std::string left = FirstStoredDifference(book, MPT_Book());
        if (!left.empty() || !book.m_chapters.empty()) {
            Mismatch("a failed read left data in the book:", left);
        }
        return 0;
    }

    std::vector<std::uint8_t> first;
    WriteBook(book, first);
    MPT_Book again;
    if (!ReadBook(first, again, error)) {
        Mismatch("the writer's output does not read:",
                 error.what + " at " + std::to_string(error.offset));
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
