// Any bytes as an Anki or Mnemosyne field: the reduction never renders anything, never
// crashes, and gives clean, trimmed UTF-8 text; Mnemosyne's rendering rules, Anki's clozes
// (nested ones too) and its template fields run on the same bytes without crashing, and every
// cloze fact asks something.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/AnkiDeck.h"
#include "decks/DeckText.h"
#include "decks/MnemosyneDeck.h"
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
    const ovelle::ReducedHtml m = ovelle::ReduceHtml(ovelle::MnemosyneHtml(bytes));
    if (!ovelle::IsValidUtf8(m.text)) {
        std::fprintf(stderr, "html_fuzz: Mnemosyne's text is not UTF-8\n");
        std::abort();
    }
    for (const ovelle::ClozeFact& f : ovelle::ClozeFacts(t)) {
        if (f.question.find('[') == std::string::npos) {
            std::fprintf(stderr, "html_fuzz: a cloze fact hides nothing\n");
            std::abort();
        }
    }
    (void)ovelle::AnkiFieldsShown({"Front", "Back", "Add Reverse"}, bytes);
    return 0;
}
