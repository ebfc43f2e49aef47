// Any bytes as an Anki package's media list, as JSON (older packages) or, when the first byte
// is odd, as the protobuf list of newer packages (packed with zstd here, as Anki stores it).

#include <zstd.h>

#include <cstdint>
#include <string>

#include "decks/AnkiDeck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::string packed(ZSTD_compressBound(bytes.size()), '\0');
        packed.resize(ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 1));
        bytes = packed;
    }
    try {
        ovelle::ReadAnkiMediaList(bytes, 1u << 20);
    } catch (const ovelle::DeckError&) {
    }
    return 0;
}
