/*
 * Converts Windows-style file-dialog filter strings into the form Qt's file dialog takes.
 * ConvertFileFilter splits the text at '|' into description and pattern pairs, QtPatterns rewrites
 * each pattern list, and WithoutPatternList drops a bracketed pattern list from the description so
 * the converted one can be appended after it.
 */
#include "platform/qt/FileFilter.h"

#include <vector>

namespace ovelle {

namespace {

// Keeps empty pieces and always returns at least one: "a;;b" gives "a", "", "b", and "" gives one
// empty string; ConvertFileFilter relies on the empty pieces to find "||".
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(sep, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// " *.txt ; *.*" gives "*.txt *"; empty pieces from doubled or trailing ';' are dropped, so a list
// of only separators gives an empty string.
std::string QtPatterns(const std::string& windowsPatterns) {
    std::string out;
    for (const std::string& raw : Split(windowsPatterns, ';')) {
        std::string pattern = Trim(raw);
        if (pattern.empty())
            continue;
        if (pattern == "*.*")
            pattern = "*";
        if (!out.empty())
            out += ' ';
        out += pattern;
    }
    return out;
}

// "Text Files (*.txt)" -> "Text Files": a bracketed list of patterns at the end goes, since
// the converted patterns are put there instead.
std::string WithoutPatternList(const std::string& description) {
    const std::string d = Trim(description);
    if (d.empty() || d.back() != ')')
        return d;
    const auto open = d.rfind('(');
    if (open == std::string::npos)
        return d;
    // The text between the last '(' and the final ')'; it is removed only if it holds '*' or '?',
    // so "Version (2)" stays whole.
    const std::string inside = d.substr(open + 1, d.size() - open - 2);
    if (inside.find_first_of("*?") == std::string::npos)
        return d;
    return Trim(d.substr(0, open));
}

}  // namespace

std::string ConvertFileFilter(const std::string& windowsFilter) {
    const std::vector<std::string> parts = Split(windowsFilter, '|');
    std::string out;
    // "Text|*.txt|All|*.*||" splits into Text, *.txt, All, *.*, "", ""; the pair at index 4 is
    // empty and stops the loop, giving "Text (*.txt);;All (*)". A last description with no
    // patterns part after it is never read.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // Two separators in a row end the list, wherever they are, as on Windows.
        if (parts[i].empty() || parts[i + 1].empty())
            break;
        const std::string patterns = QtPatterns(parts[i + 1]);
        if (patterns.empty())
            continue;
        std::string description = WithoutPatternList(parts[i]);
        if (!out.empty())
            out += ";;";
        // A description that was only a pattern list, such as "(*.txt)", is reduced to empty, and
        // the entry becomes just "(*.txt)".
        out += description.empty() ? "(" + patterns + ")" : description + " (" + patterns + ")";
    }
    return out;
}

}  // namespace ovelle
