#pragma once
// The zip files decks travel in (Anki packages, Mnemosyne .cards), read from memory through
// libzip. Nothing is ever unpacked to the disk: an entry is read into memory by its exact name,
// names that are absolute or climb out of a folder are never read, and every read is held to
// the limits (one entry, all entries together, and how much an entry may grow when unpacked),
// so a zip bomb is refused with a message rather than filling memory. zstd-compressed data
// (Anki's newer packages) is unpacked under the same limits.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decks/Deck.h"

struct zip;

namespace ovelle {

class DeckZip {
public:
    // Throws DeckError when the bytes are not a zip file libzip can read.
    DeckZip(std::string_view bytes, const DeckLimits& limits);
    ~DeckZip();
    DeckZip(const DeckZip&) = delete;
    DeckZip& operator=(const DeckZip&) = delete;

    // The names of the entries, as stored, except those that are absolute or hold a ".." part.
    std::vector<std::string> Names() const;
    // The entry's bytes; none when there is no such entry or its name is refused. Throws
    // DeckError when it is damaged or over the limits.
    std::optional<std::string> Read(const std::string& name);

private:
    struct zip* m_zip = nullptr;
    DeckLimits m_limits;
    std::size_t m_unpacked = 0;
};

// True for names that are absolute or hold a ".." part (with '/' or '\\' between parts).
bool ClimbsOut(std::string_view name);

// Unpacks one or more zstd frames, refusing (DeckError) output beyond `limit` bytes.
std::string ZstdUnpack(std::string_view packed, std::size_t limit);
bool IsZstd(std::string_view bytes);

}  // namespace ovelle
