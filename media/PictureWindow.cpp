/*
 * Gets a picture from what was prepared ahead when that holds the path, else reads the file under
 * a wait cursor. Either way, the read's messages are shown before the picture is returned.
 * ToQImage turns the decoded pixel words into an RGB32 image that owns its own copy.
 */
#include "media/PictureWindow.h"

#include "media/PreparedMedia.h"
#include "media/core/ReadPicture.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

std::optional<Picture> LoadPicture(const MediaPath& path, PreparedMedia* prepared) {
    // A null `prepared`, or one without this path, leaves `ready` empty, so the file is read
    // below.
    std::optional<PictureRead> ready = prepared ? prepared->TakePicture(path) : std::nullopt;
    if (!ready) {
        Svc().dialogs->SetWaitCursor(true);
        ready = ReadPicture(path.file, path.shown);
        Svc().dialogs->SetWaitCursor(false);
    }
    PictureRead& read = *ready;
    for (const PictureMessage& message : read.messages) {
        Svc().dialogs->Tell(message.text,
                            message.information ? MsgIcon::Information : MsgIcon::None);
    }
    return std::move(read.picture);
}

QImage ToQImage(const Picture& picture) {
    // An empty picture gives a null QImage, which the picture window paints black.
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
