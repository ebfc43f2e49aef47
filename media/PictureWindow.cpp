#include "media/PictureWindow.h"

#include "media/core/Bitmap.h"
#include "media/core/DecodeBitmap.h"
#include "media/core/PictureMessages.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

bool Tell(BitmapLoad result, const MediaPath& path) {
    for (const PictureMessage& message : PictureLoadMessages(result, path.shown)) {
        Svc().dialogs->Tell(message.text,
                            message.information ? MsgIcon::Information : MsgIcon::None);
    }
    return result == BitmapLoad::Ok;
}

}  // namespace

std::optional<Picture> LoadPicture(const MediaPath& path) {
    // A name that would leave the multimedia directory is opened nowhere.
    if (!path.file) {
        Tell(BitmapLoad::CannotOpen, path);
        return std::nullopt;
    }
    Svc().dialogs->SetWaitCursor(true);
    const LoadedBitmap loaded = LoadBitmapFile(*path.file);
    std::optional<Picture> picture;
    if (loaded.result == BitmapLoad::Ok) {
        picture = DecodeBitmap(loaded.dib);
    }
    Svc().dialogs->SetWaitCursor(false);
    if (!Tell(loaded.result, path)) {
        return std::nullopt;
    }
    if (!picture) {
        Tell(BitmapLoad::CannotRead, path);
    }
    return picture;
}

QImage ToQImage(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return {};
    }
    // 0xFFRRGGBB words are Qt's 32-bit RGB layout; copy() detaches the image from the vector.
    const QImage view(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                      picture.height, static_cast<qsizetype>(picture.width) * 4,
                      QImage::Format_RGB32);
    return view.copy();
}

}  // namespace ovelle
