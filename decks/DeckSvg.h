#pragma once
// SVG pictures of decks rendered to PNG (librsvg and cairo), since the picture windows and
// the old Windows program read no SVG. The SVG is read from memory: librsvg is asked to load
// no other file it names.

#include <optional>
#include <string>
#include <string_view>

namespace ovelle {

// Whether the bytes look like an SVG document: "<svg" near the start, after an XML
// declaration, comments or a doctype.
bool LooksLikeSvg(std::string_view bytes);

// The PNG file of the picture at its own size (at most 1024 by 768, evenly scaled down; 256 by
// 256 when it states none), on white. None, with `why` in the user's words, when librsvg
// cannot read it.
std::optional<std::string> RenderSvgToPng(std::string_view bytes, std::string& why);

}  // namespace ovelle
