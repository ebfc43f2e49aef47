#pragma once
// Writing decoded pixels as a PNG file (libpng), for ovelle-tool's picture command.

#include <string>

#include "media/core/Picture.h"

namespace ovelle {

// False with the reason in `why` when the file cannot be written; no partial file is left.
bool WritePngFile(const std::string& path, const Picture& picture, std::string& why);

}  // namespace ovelle
