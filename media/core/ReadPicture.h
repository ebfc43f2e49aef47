#pragma once
// The one way a picture file becomes a picture: opened, read, checked and decoded, with what
// the user is told when it cannot be. The picture windows show the messages in message boxes,
// ovelle-tool picture writes them to its error stream.

#include <optional>
#include <string>
#include <vector>

#include "media/core/Picture.h"
#include "media/core/PictureMessages.h"

namespace ovelle {

struct PictureRead {
    std::optional<Picture> picture;
    std::vector<PictureMessage> messages;  // in the order shown; none when there is a picture
};

// A name ending in "bmp" is read as a Windows bitmap, as always; any other name as whichever
// of PNG, JPEG, GIF, WebP or bitmap its bytes are.
// `file` is where to read (none: a name that would leave the multimedia folder, opened
// nowhere); `shown` is the path as the user knows it, for the messages.
PictureRead ReadPicture(const std::optional<std::string>& file, const std::string& shown);

}  // namespace ovelle
