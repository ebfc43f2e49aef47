#pragma once
// What the two picture windows share: loading a bitmap with the program's messages and their
// pixels as a Qt image. The pixel work is the Qt-free decoder's and painter's, so the windows
// and ovelle-tool draw the same pixels.

#include <QImage>
#include <optional>

#include "media/core/MediaPath.h"
#include "media/core/Picture.h"

namespace ovelle {

class PreparedMedia;

// Opens, reads, checks and decodes the bitmap. On failure the user has seen why ("I cannot
// open:", "DIB is too large" then the read message, or the read message) and there is none.
// A picture `prepared` holds for the path is not read again; its messages come now, as a
// fresh read's would.
std::optional<Picture> LoadPicture(const MediaPath& path, PreparedMedia* prepared = nullptr);

QImage ToQImage(const Picture& picture);

}  // namespace ovelle
