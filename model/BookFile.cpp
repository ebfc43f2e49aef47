#include "model/BookFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "model/ArchiveDetail.h"
#include "model/BookFileDetail.h"
#include "model/ByteReader.h"
#include "platform/AtomicFile.h"
#include "platform/HeapForLoad.h"
#include "platform/OutsideFile.h"

namespace ovelle {

namespace {

// A file read from where it stands, through the one reader of outside files; each read takes
// as much of `n` as the file gives.
class FileSource final : public ByteSource {
public:
    explicit FileSource(OutsideFile& file) : m_file(file) {}

    std::ptrdiff_t Read(std::uint8_t* to, std::size_t n) override { return m_file.ReadFull(to, n); }

private:
    OutsideFile& m_file;
};

}  // namespace

LoadResult LoadBookFileBuffered(const std::string& path, MPT_Book& book, ReadError& error,
                                std::size_t bufferBytes) {
    // Only a regular file can be a learning file; a directory, a pipe or a device is not one,
    // and opening a named pipe does not wait for a writer.
    OutsideFile file;
    if (file.Open(path) != 0) {
        return LoadResult::CannotOpen;
    }
    // The file is read in buffer-sized parts, never whole: only the book it holds takes memory.
    // Its size as it is now is the end of the input for every length and count check.
    FileSource source(file);
    std::unique_ptr<ByteReader> reader;
    try {
        reader = std::make_unique<ByteReader>(source, file.Size(), bufferBytes);
    } catch (const std::bad_alloc&) {
        book.Reset();
        error.what = "there is not enough memory to hold the book";
        error.offset = 0;
        return LoadResult::BadFile;
    }
    // A file that cannot be read at all is found before the book is touched.
    if (!reader->ReadAhead()) {
        return LoadResult::CannotOpen;
    }
    return ReadBookFrom(*reader, book, error) ? LoadResult::Ok : LoadResult::BadFile;
}

LoadResult LoadBookFile(const std::string& path, MPT_Book& book, ReadError& error) {
    // A loaded book takes up to about three times its file in memory.
    struct stat st {};
    const HeapForLoad heap(::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                               ? 3 * static_cast<std::size_t>(st.st_size)
                               : 0);
    return LoadBookFileBuffered(path, book, error, kLoadBufferBytes);
}

bool SaveBookFileChunked(const std::string& path, const MPT_Book& book, std::string& why,
                         std::size_t chunkBytes) {
    if (std::string tooLong = FirstTextTooLong(book); !tooLong.empty()) {
        why = std::move(tooLong);
        return false;
    }
    try {
        return WriteFileAtomicallyWith(
            path,
            [&book, chunkBytes](ByteSink& sink, std::string&) {
                // A refused chunk is the sink's failure, which gives the reason.
                return WriteBookTo(book, sink, chunkBytes);
            },
            why);
    } catch (const std::bad_alloc&) {
        why = "there is not enough memory to write the book";
        return false;
    }
}

bool SaveBookFile(const std::string& path, const MPT_Book& book, std::string& why) {
    return SaveBookFileChunked(path, book, why, kSaveChunkBytes);
}

SaveOutcome SaveBookFileOrInPlace(const std::string& path, const MPT_Book& book, std::string& why) {
    if (std::string tooLong = FirstTextTooLong(book); !tooLong.empty()) {
        why = std::move(tooLong);
        return SaveOutcome::FailedUnchanged;
    }
    try {
        return WriteFileAtomicallyOrInPlaceWith(
            path,
            [&book](ByteSink& sink, std::string&) {
                return WriteBookTo(book, sink, kSaveChunkBytes);
            },
            why, kSaveInProgressStart);
    } catch (const std::bad_alloc&) {
        why = "there is not enough memory to write the book";
        return SaveOutcome::FailedUnchanged;
    }
}

}  // namespace ovelle
