#pragma once
// SVG pictures of decks rendered to PNG (librsvg and cairo), since the picture windows and
// the old Windows program read no SVG. The SVG is read from memory: librsvg is asked to load
// no other file it names.

#include <optional>
#include <string>
#include <string_view>

#include "media/core/Picture.h"

namespace ovelle {

// The drawing at its own size (at most 1024 by 768, evenly scaled down; 256 by 256 when it
// states none), on white. None, with `why` in the user's words, when librsvg cannot read it.
std::optional<Picture> DrawSvg(std::string_view bytes, std::string& why);

// A deck's picture as the converter reads it: an SVG drawing (LooksLikeSvg) drawn, any other
// picture decoded (DecodePicture).
std::optional<Picture> DrawOrDecodePicture(std::string_view bytes, std::string& why);

// DrawSvg's picture as a PNG file.
std::optional<std::string> RenderSvgToPng(std::string_view bytes, std::string& why);

}  // namespace ovelle
