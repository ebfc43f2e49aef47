#include "media/core/ReadPicture.h"

#include <cerrno>
#include <new>

#include "media/core/Bitmap.h"
#include "media/core/DecodeBitmap.h"
#include "media/core/DecodePicture.h"
#include "media/core/MediaPath.h"
#include "platform/OutsideFile.h"
#include "platform/PathParts.h"

namespace ovelle {

namespace {

// PNG, JPEG, GIF and WebP files are read whole (they are compressed, so the decoder needs them
// all) and no larger than the largest bitmap.
PictureRead ReadOtherFormat(const std::string& file, const std::string& shown) {
    PictureRead read;
    OutsideFile in;
    if (const int err = in.Open(file, kMaxBitmapBytes)) {
        read.messages = PictureLoadMessages(
            err == EFBIG ? BitmapLoad::TooLarge : BitmapLoad::CannotOpen, shown);
        return read;
    }
    std::string why;
    try {
        std::string bytes;
        if (in.ReadAll(bytes)) {
            in.Close();
            read.picture = DecodePicture(bytes, why);
        }
    } catch (const std::bad_alloc&) {
        read.messages = PictureLoadMessages(BitmapLoad::OutOfMemory, shown);
        return read;
    }
    if (!read.picture) {
        read.messages = PictureLoadMessages(
            why == kPictureTooLarge ? BitmapLoad::TooLarge : BitmapLoad::CannotRead, shown);
    }
    return read;
}

}  // namespace

PictureRead ReadPicture(const std::optional<std::string>& file, const std::string& shown) {
    PictureRead read;
    if (!file) {
        read.messages = PictureLoadMessages(BitmapLoad::CannotOpen, shown);
        return read;
    }
    // Bitmaps as they have always been read; a name that is no bitmap's by its last three
    // characters may be any of the other formats.
    if (AsciiLower(shown.substr(shown.size() < 3 ? 0 : shown.size() - 3)) != "bmp") {
        return ReadOtherFormat(*file, shown);
    }
    const LoadedBitmap loaded = LoadBitmapFile(*file);
    if (loaded.result != BitmapLoad::Ok) {
        read.messages = PictureLoadMessages(loaded.result, shown);
        return read;
    }
    try {
        read.picture = DecodeBitmap(loaded.dib);
    } catch (const std::bad_alloc&) {
        read.messages = PictureLoadMessages(BitmapLoad::OutOfMemory, shown);
        return read;
    }
    if (!read.picture) {
        // A bitmap that passed the checks and still cannot be drawn is one that cannot be read.
        read.messages = PictureLoadMessages(BitmapLoad::CannotRead, shown);
    }
    return read;
}

}  // namespace ovelle
