#pragma once
// The next fact's media made ready while the learner reads the fact before, so that the key
// press that brings the fact only shows or starts what is ready: its picture read and decoded,
// its clip's player built and made ready in a hidden playback window. Nothing prepared is shown or
// heard, and no message is given, before the fact is shown; a picture whose file changed since
// it was read is read again. The screen drops what it prepared when the learner goes elsewhere.

#include <QPointer>
#include <optional>
#include <string>

#include "media/PlaybackWindow.h"
#include "media/core/MediaPath.h"
#include "media/core/ReadPicture.h"

namespace ovelle {

class PreparedMedia {
public:
    PreparedMedia() = default;
    ~PreparedMedia();
    PreparedMedia(const PreparedMedia&) = delete;
    PreparedMedia& operator=(const PreparedMedia&) = delete;

    // Drops what was prepared, then reads `picture` (when it names a readable picture) and
    // opens `clip` (when it names a readable sound or video) in a hidden window of `screen`.
    void Prepare(const std::optional<MediaPath>& picture, const std::optional<MediaPath>& clip,
                 QWidget* screen);
    // Forgets the picture and deletes the clip's window.
    void Drop();

    // The picture read for `path`, taken out; none when it was not prepared or its file has
    // changed since.
    std::optional<PictureRead> TakePicture(const MediaPath& path);
    // The prepared window for `file`, taken out (the caller shows and starts it); nullptr
    // when there is none for it, and a window prepared for another file stays.
    PlaybackWindow* TakeClip(const std::string& file);

    // What is held now: the files of the picture and the clip, empty when none.
    std::string PictureFile() const;
    std::string ClipFile() const;
    PlaybackWindow* Clip() const { return m_clip.data(); }

private:
    std::optional<std::string> m_pictureFile;
    std::string m_pictureStamp;
    std::optional<PictureRead> m_picture;
    std::string m_clipFile;
    QPointer<PlaybackWindow> m_clip;
};

}  // namespace ovelle
