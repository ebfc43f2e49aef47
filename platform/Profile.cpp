#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/AtomicFile.h"
#include "platform/OutsideFile.h"
#include "platform/UserDirs.h"

namespace ovelle {

namespace {

enum class FileState { Missing, Read, Unreadable };

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsBlank(s[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(s[end - 1])) {
        --end;
    }
    return s.substr(begin, end - begin);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Everything before the first of `stops`. A line break must never reach the file inside a
// name or value: it would end the line there and let the rest be read as another key.
std::string CutAt(const std::string& s, const char* stops) {
    return s.substr(0, s.find_first_of(stops));
}

// Names as they can stand in the file: no line break, no '=' in a key, no ']' in a section,
// no blanks around them (the reader trims those).
std::string CleanSection(const std::string& s) {
    return Trim(CutAt(s, "\r\n]"));
}
std::string CleanKey(const std::string& s) {
    std::string key = Trim(CutAt(s, "\r\n="));
    // A key line starting so would read back as a comment or a section: it cannot be stored.
    return !key.empty() && (key[0] == ';' || key[0] == '[') ? std::string() : key;
}

// One line of the file, classified. Lines that are neither sections nor keys (comments,
// blank lines, garbage) are kept as they are and otherwise ignored.
struct Line {
    enum class Kind { Section, Key, Other } kind = Kind::Other;
    std::string text;   // the line as read, without its line end
    bool crlf = false;  // it ended in CR LF: the CR is written back, so the value keeps its CRs
    std::string name;   // section or key name
    std::string value;
};

Line Classify(std::string text) {
    Line line;
    line.text = std::move(text);
    const std::string trimmed = Trim(line.text);
    if (!trimmed.empty() && trimmed[0] == '[') {
        const std::size_t close = trimmed.find(']');
        if (close != std::string::npos) {
            line.kind = Line::Kind::Section;
            line.name = Trim(trimmed.substr(1, close - 1));
        }
        return line;
    }
    if (!trimmed.empty() && trimmed[0] == ';') {
        return line;
    }
    const std::size_t eq = line.text.find('=');
    if (eq != std::string::npos) {
        line.kind = Line::Kind::Key;
        line.name = Trim(line.text.substr(0, eq));
        line.value = line.text.substr(eq + 1);
    }
    return line;
}

FileState ReadLines(const std::string& path, std::vector<Line>& lines) {
    lines.clear();
    OutsideFile file;
    if (const int err = file.Open(path)) {
        return err == ENOENT ? FileState::Missing : FileState::Unreadable;
    }
    // A file cut short while it was read would be written back without its last keys.
    std::string content;
    if (!file.ReadAll(content)) {
        return FileState::Unreadable;
    }
    file.Close();

    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        std::string text = content.substr(start, end - start);
        const bool crlf = !text.empty() && text.back() == '\r';
        if (crlf) {
            text.pop_back();
        }
        Line line = Classify(text);
        // A byte-order mark written by an editor must not hide the first section.
        if (lines.empty() && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            line = Classify(text.substr(3));
            line.text = std::move(text);
        }
        line.crlf = crlf;
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return FileState::Read;
}

bool SaveLines(const std::string& path, const std::vector<Line>& lines, std::string& why) {
    std::string content;
    for (const Line& line : lines) {
        content += line.text;
        content += line.crlf ? "\r\n" : "\n";
    }
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash), why)) {
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(content.data());
    return WriteFileAtomically(path, std::span(data, content.size()), why);
}

// Removes every line of `key` in every section named `section`; true when any was removed.
bool RemoveKey(std::vector<Line>& lines, const std::string& section, const std::string& key) {
    bool inSection = false;
    bool removed = false;
    std::vector<Line> kept;
    kept.reserve(lines.size());
    for (Line& line : lines) {
        if (line.kind == Line::Kind::Section) {
            inSection = SameName(line.name, section);
        } else if (inSection && line.kind == Line::Kind::Key && SameName(line.name, key)) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    return removed;
}

}  // namespace

Profile::Profile(std::string path) : m_path(std::move(path)) {}

std::string Profile::DefaultPath() {
    const char* named = std::getenv("OVELLE_INI");
    if (named != nullptr && named[0] != '\0') {
        return named;
    }
    return XdgBaseDirectory("XDG_CONFIG_HOME", ".config") + "/ovelle/Ovelle.ini";
}

std::string Profile::Get(const std::string& section, const std::string& key) const {
    const std::string wantSection = CleanSection(section);
    const std::string wantKey = CleanKey(key);
    if (wantSection.empty() || wantKey.empty()) {
        return "";
    }
    std::vector<Line> lines;
    if (ReadLines(m_path, lines) != FileState::Read) {
        return "";
    }
    bool inSection = false;
    for (const Line& line : lines) {
        if (line.kind == Line::Kind::Section) {
            inSection = SameName(line.name, wantSection);
        } else if (inSection && line.kind == Line::Kind::Key && SameName(line.name, wantKey)) {
            return line.value;
        }
    }
    return "";
}

bool Profile::Fail(std::string why) {
    m_lastError = std::move(why);
    return false;
}

bool Profile::Delete(const std::string& section, const std::string& key) {
    const std::string cleanSection = CleanSection(section);
    const std::string cleanKey = CleanKey(key);
    if (cleanSection.empty() || cleanKey.empty()) {
        return true;  // no such key can be in the file
    }
    std::vector<Line> lines;
    switch (ReadLines(m_path, lines)) {
        case FileState::Missing:
            return true;
        case FileState::Unreadable:
            // A file we must not overwrite blindly.
            return Fail("the file cannot be read");
        case FileState::Read:
            break;
    }
    std::string why;
    if (RemoveKey(lines, cleanSection, cleanKey) && !SaveLines(m_path, lines, why)) {
        return Fail(why);
    }
    return true;
}

bool Profile::Write(const std::string& section, const std::string& key, const std::string& value) {
    const std::string cleanSection = CleanSection(section);
    const std::string cleanKey = CleanKey(key);
    if (cleanSection.empty() || cleanKey.empty()) {
        return Fail("the name of the key cannot be stored");
    }
    // A line break would end the value early when read back: a shorter name could then load a
    // different book. Such a value is refused whole.
    if (value.find_first_of("\r\n") != std::string::npos) {
        return Fail("the value holds a line break");
    }
    std::vector<Line> lines;
    // An existing file that cannot be read is left alone rather than replaced by one that
    // holds only this key.
    if (ReadLines(m_path, lines) == FileState::Unreadable) {
        return Fail("the file cannot be read");
    }
    // Delete and write in memory, then save once: the key is never missing on the disk.
    RemoveKey(lines, cleanSection, cleanKey);

    Line entry = Classify(cleanKey + "=" + value);
    // The new key goes after the last key of the first section of that name.
    std::size_t insertAt = lines.size();
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Kind::Section) {
            if (found) {
                break;
            }
            if (SameName(lines[i].name, cleanSection)) {
                found = true;
                insertAt = i + 1;
            }
        } else if (found && lines[i].kind == Line::Kind::Key) {
            insertAt = i + 1;
        }
    }
    if (found) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    } else {
        if (!lines.empty() && !Trim(lines.back().text).empty()) {
            lines.push_back(Classify(""));
        }
        lines.push_back(Classify("[" + cleanSection + "]"));
        lines.push_back(std::move(entry));
    }
    std::string why;
    if (!SaveLines(m_path, lines, why)) {
        return Fail(why);
    }
    return true;
}

}  // namespace ovelle
