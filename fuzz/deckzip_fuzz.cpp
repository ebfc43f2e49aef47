// Any bytes as the zip of an Anki package or a Mnemosyne .cards file, read with small limits
// (seeded with the test fixtures, in both of Anki's layouts, so that it reaches the readers):
// no name that climbs out of a folder is ever listed, nothing crashes, and every way out is
// a DeckError with a message.

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decks/AnkiDeck.h"
#include "decks/DeckZip.h"
#include "decks/MnemosyneDeck.h"

// The packages' media are written to a staging folder: one of this run's own, so that neither
// the system's temporary folder nor the scan for abandoned folders grows with the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char folder[] = "/tmp/deckzip-fuzz-XXXXXX";
    if (mkdtemp(folder) != nullptr) {
        setenv("TMPDIR", folder, 1);
        std::atexit([] { rmdir(folder); });
    }
    return 0;
}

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
