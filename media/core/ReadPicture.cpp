#include "media/core/ReadPicture.h"

#include <new>

#include "media/core/Bitmap.h"
#include "media/core/DecodeBitmap.h"

namespace ovelle {

PictureRead ReadPicture(const std::optional<std::string>& file, const std::string& shown) {
    PictureRead read;
    if (!file) {
        read.messages = PictureLoadMessages(BitmapLoad::CannotOpen, shown);
        return read;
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
