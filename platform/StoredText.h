#pragma once
// Stored text. Strings in books and text files are bytes, and the rule that gives them meaning
// lives here alone: a stored string is UTF-8 when it is valid UTF-8, else Windows-1252 (every
// book made on Windows). Everything that shows, compares, counts, cuts or searches text goes
// through these functions, so a Windows-made book learns, searches and marks like a new one.
//
// Texts compare as Unicode normalisation form C: "España" typed with a precomposed "ñ" or
// with a combining tilde equals the stored answer; case, spaces and punctuation still count.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovelle {

enum class StoredForm { Ascii, Utf8, Windows1252 };

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut off.
bool IsValidUtf8(std::string_view s);

// Length of the valid UTF-8 sequence starting at byte `i` of `s`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// Which form the rule reads `stored` in; plain ASCII reads the same either way.
StoredForm FormOf(std::string_view stored);

// The decoded text as UTF-8. The five codes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) keep their value as code points, so decoding is reversible.
std::string StoredToUtf8(std::string_view stored);

// The decoded text as code points.
std::u32string StoredToCodePoints(std::string_view stored);

// UTF-8 text as Windows-1252 bytes; nullopt when `utf8` is not valid UTF-8 or a character has
// no Windows-1252 byte.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// What to store for text the user typed (UTF-8). A book that already holds Windows-1252 text
// gets Windows-1252 where every character has a byte, so the old program still reads it;
// otherwise, and whenever those bytes would read back as other UTF-8 text, UTF-8.
std::string StoreTyped(std::string_view utf8, bool bookHoldsWindows1252);

// The number of characters (code points) of the decoded text.
std::size_t CharCount(std::string_view stored);

// The first `n` characters, in the string's own stored form; never splits a character.
std::string FirstChars(std::string_view stored, std::size_t n);

// The first `n` characters of the decoded text, as UTF-8: for showing, where the cut stored
// bytes might read back differently (a Windows-1252 prefix can be valid UTF-8).
std::string FirstCharsUtf8(std::string_view stored, std::size_t n);

// At most `maxBytes` bytes from the start of `s`; when `s` is UTF-8 the cut moves back to the
// start of the character it would split.
std::string FirstBytesWhole(std::string_view s, std::size_t maxBytes);

// A line made of pieces of several stored strings (each piece paired with the form of the
// string it came from). Pieces in one form keep their bytes; when UTF-8 and Windows-1252 pieces
// meet, all are decoded to UTF-8, since a line of mixed bytes would read as Windows-1252.
struct StoredPiece {
    std::string bytes;
    StoredForm form;
};
std::string JoinInOneForm(const std::vector<StoredPiece>& pieces);

// UTF-8 in normalisation form C; invalid UTF-8 is first decoded by the rule.
std::string NormalizedUtf8(std::string_view stored);

// Valid UTF-8 in form C with utf8proc's further options (utf8proc_option_t, such as case
// folding or dropping marks) applied in the same pass; the text as it was should utf8proc fail.
std::string NormalizedUtf8With(std::string utf8, int utf8procOptions);

// One code point appended as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Two stored (or typed) texts are the same text: decoded by the rule, both in form C.
bool SameText(std::string_view a, std::string_view b);

// Finds typed text (UTF-8) in stored strings: a hit is the typed text in the decoded text of
// the stored string, whichever form it is stored in, and never a byte match across forms.
class TextFinder {
public:
    explicit TextFinder(std::string_view typedUtf8);

    bool Empty() const { return m_utf8.empty(); }
    bool FoundIn(std::string_view stored) const;

private:
    std::string m_utf8;                    // the typed text, form C
    std::optional<std::string> m_windows;  // its Windows-1252 bytes, when it has them
    std::string m_asciiRun;                // its longest ASCII run: the same bytes in either form
    bool m_ascii = true;
};

}  // namespace ovelle
