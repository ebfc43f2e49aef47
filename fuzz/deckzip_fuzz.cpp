// Any bytes as the zip of an Anki package or a Mnemosyne .cards file, read with small limits:
// no name that climbs out of a folder is ever listed, nothing crashes, and every way out is
// a DeckError with a message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/AnkiDeck.h"
#include "decks/DeckZip.h"
#include "decks/MnemosyneDeck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ovelle::DeckLimits limits;
    limits.maxUnpackedBytes = 4u << 20;
    limits.maxEntryBytes = 2u << 20;
    try {
        ovelle::DeckZip zip(bytes, limits);
        for (const std::string& name : zip.Names()) {
            if (ovelle::ClimbsOut(name)) {
                std::fprintf(stderr, "deckzip_fuzz: a name that climbs out was listed\n");
                std::abort();
            }
            try {
                zip.Read(name);
            } catch (const ovelle::DeckError&) {
            }
        }
    } catch (const ovelle::DeckError&) {
    }
    try {
        ovelle::ReadAnkiPackage(bytes, limits);
    } catch (const ovelle::DeckError&) {
    }
    try {
        ovelle::ReadMnemosyneCards(bytes, "fuzz", limits);
    } catch (const ovelle::DeckError&) {
    }
    return 0;
}
