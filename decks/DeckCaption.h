#pragma once
// A question of text and a picture made into one question picture, as the other program
// showed the two together: the picture, and the text set beneath it (Pango and cairo).

#include <optional>
#include <string>
#include <string_view>

namespace ovelle {

struct CaptionFont {
    std::string face = "Arial";
    int pixels = 19;  // the height of the characters
    bool bold = false;
    bool italic = false;
};

// The PNG file: the picture (an SVG drawing is drawn first; scaled down evenly to at most 1024 by
// 768) on white, and under it the text in black, centred, wrapped to the picture's width (at least
// 320 pixels), its line breaks kept. None, with `why` in the user's words, when the picture cannot
// be read.
std::optional<std::string> CaptionPicture(std::string_view picture, const std::string& text,
                                          const CaptionFont& font, std::string& why);

}  // namespace ovelle
