#pragma once
// Text as other programs write it, made into the UTF-8 the book stores: byte order marks,
// UTF-16, Windows-1252, and the HTML of Anki and Mnemosyne fields reduced to plain text.

#include <string>
#include <string_view>
#include <vector>

namespace ovelle {

// A whole text file's bytes as UTF-8: a UTF-8 byte order mark is dropped, UTF-16 with a byte
// order mark is converted, valid UTF-8 is kept, anything else is read as Windows-1252.
// NUL characters are dropped (no stored string holds one). Throws DeckError for UTF-16 that
// does not convert.
std::string TextFileToUtf8(std::string_view bytes);

// A field of another program, already UTF-8 (invalid bytes read as Windows-1252), without NUL.
std::string CleanText(std::string_view text);

// A nested deck or tag name ("Spanish::Verbs") as a chapter name ("Spanish - Verbs"); each
// `separator` becomes " - ", and the result is clean UTF-8.
std::string ChapterNameOf(const std::string& nested, const std::string& separator);

// What an HTML field holds once reduced: its text, and the media it names in order
// (`<img src=...>` and Anki's `[sound:...]`), as the names are written.
struct ReducedHtml {
    std::string text;
    std::vector<std::string> pictures;
    std::vector<std::string> sounds;
};

// Never renders: the HTML is parsed (libxml2's HTML parser, no network, no entities from
// outside), scripts and styles are dropped, <br>, <div>, <p> and <li> give line breaks,
// entities are decoded, runs of spaces become one, and the text is trimmed.
ReducedHtml ReduceHtml(std::string_view html);

// The fields from `from` on as one: their texts on lines of their own, their media in order.
ReducedHtml JoinFields(const std::vector<ReducedHtml>& fields, std::size_t from);

}  // namespace ovelle
