/*
 * Reads entries of a zip archive, held in memory or behind a file descriptor, through libzip, and
 * unpacks zstd data, all counted in a DeckBudget. Each constructor builds a libzip source and
 * hands it to Open, which cleans up the error object. Stream is the one path to entry bytes: it
 * refuses climbing names and checks the directory sizes against the budget. It then passes the
 * entry on in pieces, holding it to its declared size, and Read gathers those pieces into one
 * string. For zstd there is a one-shot unpack with a byte limit, and ZstdPieces, which decodes as
 * packed data arrives and counts every output piece in the budget.
 */
#include "decks/DeckZip.h"

#include <zip.h>
#include <zstd.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ovelle {
namespace {

std::string Megabytes(std::size_t bytes) {
    return SizeInWords(bytes);
}

}  // namespace

// "/a", "\\a", "C:a" and "" are refused outright, and "a/../b" and "a\\.." by the part scan.
// "a/..b" is accepted, because ".." must be a whole part.
bool ClimbsOut(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        (name.size() > 1 && name[1] == ':')) {
        return true;
    }
    std::size_t start = 0;
    // The `<=` lets the loop see the empty part after a trailing separator; it ends once `start`
    // passes the end.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return name.find('\0') != std::string_view::npos;
}

// On success libzip owns the source; on failure it stays with the caller, so it is freed here.
void DeckZip::Open(zip_source_t* source, zip_error_t* error) {
    if (source != nullptr) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, error);
        if (m_zip == nullptr) {
            zip_source_free(source);
        }
    }
    if (m_zip == nullptr) {
        // The message is copied before zip_error_fini releases the error's storage.
        const std::string why = zip_error_strerror(error);
        zip_error_fini(error);
        throw DeckError("It is not a zip file that can be read (" + why + ").");
    }
    zip_error_fini(error);
}

DeckZip::DeckZip(std::string_view bytes, DeckBudget& budget) : m_budget(&budget) {
    zip_error_t error;
    zip_error_init(&error);
    // A free flag of 0 leaves the bytes with the caller. A null source from a failed create is
    // reported by Open.
    Open(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), &error);
}

DeckZip::DeckZip(std::string_view bytes, const DeckLimits& limits)
    : m_ownBudget(limits), m_budget(&m_ownBudget) {
    zip_error_t error;
    zip_error_init(&error);
    Open(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), &error);
}

DeckZip::DeckZip(int fd, DeckBudget& budget) : m_budget(&budget) {
    zip_error_t error;
    zip_error_init(&error);
    FILE* file = nullptr;
    // The descriptor is duplicated so that closing the FILE, here or when libzip closes it, never
    // closes the caller's fd.
    const int own = dup(fd);
    if (own >= 0) {
        file = fdopen(own, "rb");
        if (file == nullptr) {
            close(own);
        }
    }
    if (file == nullptr) {
        throw DeckError(std::string("I cannot read it: ") + std::strerror(errno) + ".");
    }
    // Length -1 reads to the end of the file. On success the source takes the FILE; otherwise the
    // FILE is closed here.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (source == nullptr) {
        fclose(file);
    }
    Open(source, &error);
}

DeckZip::~DeckZip() {
    if (m_zip != nullptr) {
        zip_discard(m_zip);
    }
}

std::vector<std::string> DeckZip::Names() const {
    std::vector<std::string> names;
    // Entries libzip cannot name are skipped along with refused names, so the list can be shorter
    // than the archive.
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name != nullptr && !ClimbsOut(name)) {
            names.emplace_back(name);
        }
    }
    return names;
}

bool DeckZip::Stream(const std::string& name, const Piece& piece, std::uint64_t* stored) {
    if (ClimbsOut(name)) {
        return false;
    }
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // Both sizes are needed for the budget and length checks below, so an entry without them
    // counts as damaged.
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
        throw DeckError("Its entry " + name + " is damaged.");
    }
    // Set before the budget checks, so the caller has the packed size even when they throw.
    if (stored != nullptr) {
        *stored = st.comp_size;
    }
    const std::string what = "its entry " + name;
    // The directory's word first, so a bomb is refused before a byte is unpacked; the bytes
    // themselves are held to it as they come.
    m_budget->CheckBomb(st.size, st.comp_size, "Its entry " + name);
    m_budget->Unpack(st.size, what);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file) {
        throw DeckError("Its entry " + name + " cannot be unpacked (" + zip_strerror(m_zip) + ").");
    }
    // One byte more than the entry, capped near 1 MiB, so a small entry longer than its directory
    // says shows it on the first read.
    std::string chunk(std::min<std::uint64_t>(st.size, std::uint64_t{1} << 20) + 1, '\0');
    std::uint64_t got = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), chunk.size());
        if (n < 0) {
            throw DeckError("Its entry " + name + " is damaged (" + zip_file_strerror(file.get()) +
                            ").");
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::uint64_t>(n);
        // Checked before the piece is passed on, so no byte beyond the declared size reaches
        // `piece`.
        if (got > st.size) {
            throw DeckError("Its entry " + name + " is longer than its directory says.");
        }
        piece(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
    if (got < st.size) {
        throw DeckError("Its entry " + name + " is shorter than its directory says.");
    }
    return true;
}

std::optional<std::string> DeckZip::Read(const std::string& name) {
    std::string bytes;
    const bool found = Stream(name, [&](std::string_view piece) {
        // Each piece is held against the running total, including itself, before it is appended.
        m_budget->HoldWhole(bytes.size() + piece.size(), "Its entry " + name);
        bytes.append(piece);
    });
    if (!found) {
        return std::nullopt;
    }
    return bytes;
}

bool IsZstd(std::string_view bytes) {
    // The four bytes every zstd frame begins with: its magic number in little-endian order.
    return bytes.starts_with("\x28\xB5\x2F\xFD");
}

std::string ZstdUnpack(std::string_view packed, std::size_t limit) {
    std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!ctx) {
        throw std::bad_alloc();
    }
    // A frame may ask for a window of up to 128 MB; the default 8 MB is what Anki writes.
    ZSTD_DCtx_setParameter(ctx.get(), ZSTD_d_windowLogMax, 27);
    std::string out;
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    std::string chunk(std::size_t{1} << 16, '\0');
    // Starts non-zero so the loop runs at least once. After that it holds the decoder's hint,
    // which is 0 only when a frame is complete and flushed, so empty input ends at the cut-off
    // check.
    std::size_t last = 1;
    while (in.pos < in.size || last != 0) {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        last = ZSTD_decompressStream(ctx.get(), &o, &in);
        if (ZSTD_isError(last)) {
            throw DeckError(std::string("Its zstd-compressed data is damaged (") +
                            ZSTD_getErrorName(last) + ").");
        }
        // The limit is tested before appending, so `out` never grows past it.
        if (out.size() + o.pos > limit) {
            throw DeckError("Its zstd-compressed data unpacks to more than " + Megabytes(limit) +
                            "; I refuse to unpack it.");
        }
        out.append(chunk.data(), o.pos);
        // With the input used up, a partly filled buffer means the decoder has nothing more to
        // give, so an open frame means the data ends inside it. A full buffer loops again to drain
        // it.
        if (in.pos == in.size && o.pos < o.size && last != 0) {
            throw DeckError("Its zstd-compressed data is cut off.");
        }
    }
    return out;
}

std::string ZstdUnpack(std::string_view packed, DeckBudget& budget, const std::string& what) {
    std::string out;
    ZstdPieces pieces(budget, what, [&](std::string_view piece) {
        budget.HoldWhole(out.size() + piece.size(), "Its " + what);
        out.append(piece);
    });
    pieces.Feed(packed);
    pieces.End();
    return out;
}

ZstdPieces::ZstdPieces(DeckBudget& budget, std::string what, DeckZip::Piece out)
    : m_budget(budget),
      m_what(std::move(what)),
      m_out(std::move(out)),
      m_ctx(ZSTD_createDCtx()),
      m_chunk(std::size_t{1} << 16, '\0') {
    // When the constructor throws, the destructor does not run; no context exists to free.
    if (m_ctx == nullptr) {
        throw std::bad_alloc();
    }
    ZSTD_DCtx_setParameter(m_ctx, ZSTD_d_windowLogMax, 27);
}

ZstdPieces::~ZstdPieces() {
    ZSTD_freeDCtx(m_ctx);
}

void ZstdPieces::Feed(std::string_view packed) {
    // Total packed bytes fed so far, against which the whole output so far is checked for a bomb.
    m_in += packed.size();
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    for (;;) {
        ZSTD_outBuffer o{m_chunk.data(), m_chunk.size(), 0};
        m_last = ZSTD_decompressStream(m_ctx, &o, &in);
        if (ZSTD_isError(m_last)) {
            throw DeckError("Its zstd-compressed " + m_what + " is damaged (" +
                            ZSTD_getErrorName(m_last) + ").");
        }
        if (o.pos > 0) {
            m_outBytes += o.pos;
            m_budget.CheckBomb(m_outBytes, m_in, "Its zstd-compressed " + m_what);
            m_budget.Unpack(o.pos, m_what);
            m_out(std::string_view(m_chunk.data(), o.pos));
        }
        // A full buffer may leave more output in the decoder even when the input is used up;
        // once a frame has ended, another call would only ask for the next one.
        if (in.pos == in.size && (o.pos < o.size || m_last == 0)) {
            return;
        }
    }
}

void ZstdPieces::End() {
    // m_last is 0 only after a frame finished, or when Feed was never called, so an empty stream
    // passes.
    if (m_last != 0) {
        throw DeckError("Its zstd-compressed " + m_what + " is cut off.");
    }
}

}  // namespace ovelle
