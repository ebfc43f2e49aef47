// Any bytes as a KDE vocabulary file: nothing crashes or reaches outside (libxml2 reads no DTD
// and no network), and whatever is read is clean UTF-8.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/KvtmlDeck.h"
#include "platform/StoredText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const ovelle::Deck deck = ovelle::ReadKvtmlDeck(bytes, "fuzz");
        for (const auto& chapter : deck.chapters) {
            if (chapter.facts.empty() || !ovelle::IsValidUtf8(chapter.name)) {
                std::fprintf(stderr, "kvtml_fuzz: an empty or unclean chapter\n");
                std::abort();
            }
            for (const auto& fact : chapter.facts) {
                for (const std::string* s : {&fact.question, &fact.answer, &fact.example}) {
                    if (!ovelle::IsValidUtf8(*s) || s->find('\0') != std::string::npos) {
                        std::fprintf(stderr, "kvtml_fuzz: a fact field is not clean UTF-8\n");
                        std::abort();
                    }
                }
            }
        }
    } catch (const ovelle::DeckError&) {
    }
    return 0;
}
