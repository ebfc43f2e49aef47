#pragma once
// The question picture of an image occlusion card (Occlusion.h), drawn with cairo as Anki shows
// the card: the picture (scaled down evenly to at most 1024 by 768) with the masks laid over
// it. With "hide all, guess one" every shape is masked and the asked ones are marked in a
// colour of their own; otherwise only the asked ones are masked. Text entries are the labels
// the answers give, and are not drawn.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decks/Occlusion.h"

namespace ovelle {

// The masks' colours (0xRRGGBB): the others, and the asked ones.
inline constexpr unsigned kOcclusionMask = 0xFFEBA2;
inline constexpr unsigned kOcclusionAsked = 0xFF8E8E;

// The PNG file, or none with `why` in the user's words when the picture cannot be read or
// `asked` has no shape.
std::optional<std::string> DrawOcclusion(std::string_view picture, int asked,
                                         const std::vector<OcclusionShape>& shapes,
                                         std::string& why);

}  // namespace ovelle
