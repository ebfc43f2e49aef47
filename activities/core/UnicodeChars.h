#pragma once
// The character classes and mappings answer checking needs, from utf8proc, on text already
// decoded by the stored-text rule (UTF-8).

#include <string>
#include <string_view>
#include <vector>

namespace ovelle {

// The code points of decoded text (valid UTF-8).
std::u32string CodePointsOf(std::string_view utf8);
std::string Utf8Of(std::u32string_view chars);

// Unicode white space: space separators, line and paragraph separators, tab, line ends.
bool IsWhiteSpace(char32_t c);
// A Unicode punctuation character (general category P*).
bool IsPunctuation(char32_t c);
std::string TrimWhiteSpace(std::string_view utf8);

// The text in form C with utf8proc's further options `flags` (utf8proc_option_t).
std::string MapUtf8(const std::string& utf8, int flags);

// The text as user-perceived characters (extended grapheme clusters): a letter with its
// combining marks, or CR LF, is one.
std::vector<std::u32string> Graphemes(std::u32string_view chars);

// Columns a terminal gives the text: 2 for wide East Asian characters, 0 for marks.
int ColumnsOf(std::u32string_view chars);

}  // namespace ovelle
