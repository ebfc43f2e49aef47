#pragma once
// Decoded pixels as a PNG file's bytes (libpng), for the Anki export and ovelle-tool's
// picture command.

#include <optional>
#include <string>

#include "media/core/Picture.h"

namespace ovelle {

// 8-bit RGB, no transparency. None, with libpng's reason in `why`, when it cannot be encoded.
std::optional<std::string> EncodePng(const Picture& picture, std::string& why);

}  // namespace ovelle
