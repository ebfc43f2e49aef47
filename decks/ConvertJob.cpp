/*
 * Writes and reads the one-line texts passed to and from the conversion helper: job lines made of
 * a verb and staged file names, the caption file that carries a font and its text, and answer
 * lines. Job lines are built and parsed through the same kVerbs table, so a verb's word and
 * whether it takes a third file are set in one place. Parsing refuses any name that is not all
 * digits, and any job whose output is one of its inputs. Reasons pass through OneLine both when
 * written and when read back.
 */
#include "decks/ConvertJob.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace ovelle {
namespace {

// One entry per verb: the word that starts its line, and whether the job names a third file.
struct VerbName {
    ConvertVerb verb;
    std::string_view name;
    bool extra;
};
constexpr VerbName kVerbs[] = {
    {ConvertVerb::Png, "png", false},
    {ConvertVerb::Bmp, "bmp", false},
    {ConvertVerb::Wav, "wav", false},
    {ConvertVerb::Caption, "caption", true},
    {ConvertVerb::Occlusion, "occlusion", true},
};

// Splits on single spaces and keeps empty words, so "png  3" gives "png", "", "3" and fails the
// name check instead of being folded; an empty line gives one empty word.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t from = 0;
    while (from <= line.size()) {
        const std::size_t space = line.find(' ', from);
        words.push_back(line.substr(from, space - from));
        if (space == std::string_view::npos) {
            break;
        }
        from = space + 1;
    }
    return words;
}

// True only when the whole text is an int: "12x", "" and a value beyond int's range all fail.
bool ReadInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Keeps at most the first 300 bytes and turns control bytes and DEL into spaces, so a newline in a
// reason cannot end the answer line early.
std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text.substr(0, 300)) {
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return line;
}

}  // namespace

bool IsStagedName(std::string_view name) {
    return !name.empty() && name.size() <= 20 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A verb missing from kVerbs gives an empty line; the third name is added only for verbs that take
// one.
std::string ConvertJobLine(const ConvertJob& job) {
    for (const VerbName& v : kVerbs) {
        if (v.verb == job.verb) {
            return std::string(v.name) + " " + job.in + " " + job.out +
                   (v.extra ? " " + job.extra : std::string());
        }
    }
    return {};
}

std::optional<ConvertJob> ParseConvertJobLine(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    for (const VerbName& v : kVerbs) {
        // The count must fit the verb, 3 words or 4 for caption and occlusion; a wrong count moves
        // on to the next entry and ends in none.
        if (words.empty() || words[0] != v.name || words.size() != (v.extra ? 4u : 3u)) {
            continue;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (!IsStagedName(words[i])) {
                return std::nullopt;
            }
        }
        ConvertJob job;
        job.verb = v.verb;
        job.in = words[1];
        job.out = words[2];
        if (v.extra) {
            job.extra = words[3];
        }
        // A job that would write over what it reads is no job.
        if (job.out == job.in || job.out == job.extra) {
            return std::nullopt;
        }
        return job;
    }
    return std::nullopt;
}

// The face has its newlines made spaces because it must fit on the second line; the text after it
// keeps its own. Example: 16 pixels, bold, face "Sans" gives "16 1 0\nSans\n" and the text.
std::string CaptionFileText(const CaptionFont& font, const std::string& text) {
    std::string face = font.face;
    std::replace(face.begin(), face.end(), '\n', ' ');
    return std::to_string(font.pixels) + " " + (font.bold ? "1" : "0") + " " +
           (font.italic ? "1" : "0") + "\n" + face + "\n" + text;
}

// Everything after the second newline is the text, so its line breaks survive; bold and italic
// must be exactly 0 or 1.
std::optional<std::pair<CaptionFont, std::string>> ParseCaptionFile(std::string_view file) {
    const std::size_t first = file.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : file.find('\n', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> numbers = Words(file.substr(0, first));
    CaptionFont font;
    int bold = 0, italic = 0;
    if (numbers.size() != 3 || !ReadInt(numbers[0], font.pixels) || !ReadInt(numbers[1], bold) ||
        !ReadInt(numbers[2], italic) || (bold != 0 && bold != 1) || (italic != 0 && italic != 1)) {
        return std::nullopt;
    }
    font.bold = bold == 1;
    font.italic = italic == 1;
    font.face = file.substr(first + 1, second - first - 1);
    return std::make_pair(font, std::string(file.substr(second + 1)));
}

std::string ConvertAnswerLine(bool ok, const std::string& why) {
    if (ok) {
        return "ok";
    }
    const std::string reason = OneLine(why);
    // An empty reason gets a stock phrase, so "no " is always followed by text, as
    // ParseConvertAnswerLine requires.
    return "no " + (reason.empty() ? std::string("it could not be converted") : reason);
}

std::optional<ConvertAnswer> ParseConvertAnswerLine(std::string_view line) {
    if (line == "ok") {
        return ConvertAnswer{true, {}};
    }
    if (line.starts_with("no ") && line.size() > 3) {
        return ConvertAnswer{false, OneLine(line.substr(3))};
    }
    return std::nullopt;
}

}  // namespace ovelle
