#pragma once
// What an import asks of ovelle-convert, the helper program that draws and converts a deck's
// media apart from the program (DeckConverter.h runs it): one job a line on its standard input,
// one answer a line on its standard output. A job names files only by their names in the
// import's staging folder, which is the helper's working folder; those names are digits, so a
// job can reach no other file. The answer is "ok", or "no " and the reason in the user's words.

#include <optional>
#include <string>
#include <string_view>

#include "decks/DeckCaption.h"

namespace ovelle {

enum class ConvertVerb {
    Png,        // an SVG drawing drawn into a PNG picture
    Bmp,        // a picture (or SVG drawing) made a 24-bit bitmap within 1024 by 768
    Wav,        // a sound made a 16-bit PCM WAV file, mono, 22,050 Hz
    Caption,    // a picture (or SVG drawing) with text set beneath it, as PNG; `extra` holds
                // the text and font (CaptionFileText)
    Occlusion,  // an image occlusion card's question picture, as PNG; `extra` holds the card
                // (OcclusionFileText)
};

struct ConvertJob {
    ConvertVerb verb = ConvertVerb::Png;
    std::string in;     // the file read
    std::string out;    // the file made (it must not exist yet)
    std::string extra;  // a third file, for the verbs that read one
    bool operator==(const ConvertJob&) const = default;
};

// Whether `name` is a name a job may use: 1 to 20 digits.
bool IsStagedName(std::string_view name);

// "png 3 4", "caption 3 5 4", ...
std::string ConvertJobLine(const ConvertJob& job);
// None for a line that is no job, or names a file other than by IsStagedName.
std::optional<ConvertJob> ParseConvertJobLine(std::string_view line);

// The caption's file: the font's height, bold and italic on the first line, its face on the
// second, then the text (UTF-8, its line breaks kept).
std::string CaptionFileText(const CaptionFont& font, const std::string& text);
// None for a file not made by CaptionFileText.
std::optional<std::pair<CaptionFont, std::string>> ParseCaptionFile(std::string_view file);

// The answer line, and the answer read back (none when the line is no answer). A reason is
// put on one line of printable text and cut to 300 bytes.
std::string ConvertAnswerLine(bool ok, const std::string& why);
struct ConvertAnswer {
    bool ok = false;
    std::string why;
};
std::optional<ConvertAnswer> ParseConvertAnswerLine(std::string_view line);

}  // namespace ovelle
