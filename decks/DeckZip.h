#pragma once
// The zip files decks travel in (Anki packages, Mnemosyne .cards), read from memory through
// libzip. Nothing is ever unpacked to the disk: an entry is read into memory by its exact name,
// names that are absolute or climb out of a folder are never read, and every read is held to
// the limits (one entry, all entries together, and how much an entry may grow when unpacked),
// so a zip bomb is refused with a message rather than filling memory. zstd-compressed data
// (Anki's newer packages) is unpacked under the same limits. All of it is counted in the
// import's DeckBudget.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decks/Deck.h"
#include "decks/DeckBudget.h"

struct zip;
struct zip_source;
struct zip_error;
struct ZSTD_DCtx_s;

namespace ovelle {

class DeckZip {
public:
    // Throws DeckError when the bytes are not a zip file libzip can read. The bytes must
    // outlive the DeckZip.
    DeckZip(std::string_view bytes, DeckBudget& budget);
    // The same, with a budget of its own.
    DeckZip(std::string_view bytes, const DeckLimits& limits);
    // The zip file open as `fd` (read from the disk as needed, never held whole); the fd stays
    // the caller's.
    DeckZip(int fd, DeckBudget& budget);
    ~DeckZip();
    DeckZip(const DeckZip&) = delete;
    DeckZip& operator=(const DeckZip&) = delete;

    // The names of the entries, as stored, except those that are absolute or hold a ".." part.
    std::vector<std::string> Names() const;
    // The entry's bytes, held whole (at most DeckLimits::maxEntryBytes); none when there is no
    // such entry or its name is refused. Throws DeckError when it is damaged or over the
    // budget.
    std::optional<std::string> Read(const std::string& name);
    // The entry's bytes in pieces of at most 1 MiB, each counted in the budget before it is
    // unpacked; false when there is no such entry. `stored` is set to its packed size first.
    using Piece = std::function<void(std::string_view)>;
    bool Stream(const std::string& name, const Piece& piece, std::uint64_t* stored = nullptr);

    DeckBudget& Budget() { return *m_budget; }

private:
    void Open(::zip_source* source, ::zip_error* error);

    struct zip* m_zip = nullptr;
    DeckBudget m_ownBudget;
    DeckBudget* m_budget = nullptr;
};

// True for names that are absolute or hold a ".." part (with '/' or '\\' between parts).
bool ClimbsOut(std::string_view name);

// Unpacks one or more zstd frames, refusing (DeckError) output beyond `limit` bytes.
std::string ZstdUnpack(std::string_view packed, std::size_t limit);

// The same, counted in the budget and held within its ceiling for one entry; `what` names
// the data in a refusal.
std::string ZstdUnpack(std::string_view packed, DeckBudget& budget, const std::string& what);

// zstd frames that come in pieces, unpacked as they come; each piece of output is counted in
// the budget (and checked for a bomb against the packed bytes so far) before it is passed on.
class ZstdPieces {
public:
    ZstdPieces(DeckBudget& budget, std::string what, DeckZip::Piece out);
    ~ZstdPieces();
    ZstdPieces(const ZstdPieces&) = delete;
    ZstdPieces& operator=(const ZstdPieces&) = delete;
    void Feed(std::string_view packed);
    // Throws DeckError when the data stopped in the middle of a frame.
    void End();

private:
    DeckBudget& m_budget;
    std::string m_what;
    DeckZip::Piece m_out;
    ::ZSTD_DCtx_s* m_ctx;
    std::string m_chunk;
    std::uint64_t m_in = 0;
    std::uint64_t m_outBytes = 0;
    std::size_t m_last = 0;
};
bool IsZstd(std::string_view bytes);

}  // namespace ovelle
