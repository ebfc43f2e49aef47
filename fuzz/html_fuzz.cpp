// Any bytes as an Anki or Mnemosyne field: the reduction never renders anything, never
// crashes, and gives clean, trimmed UTF-8 text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/DeckText.h"
#include "platform/StoredText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ovelle::ReducedHtml r = ovelle::ReduceHtml(bytes);
    const std::string& t = r.text;
    const bool trimmed =
        t.empty() || (t.front() != ' ' && t.front() != '\n' && t.back() != ' ' && t.back() != '\n');
    if (!ovelle::IsValidUtf8(t) || t.find('\0') != std::string::npos || !trimmed) {
        std::fprintf(stderr, "html_fuzz: the text is not clean, trimmed UTF-8\n");
        std::abort();
    }
    return 0;
}
