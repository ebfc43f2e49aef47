#include "media/PreparedMedia.h"

#include <sys/stat.h>

#include "media/PlaybackWindow.h"
#include "platform/PathParts.h"

namespace ovelle {

namespace {

// What tells a file's content has changed without reading it: where it lies, its size and
// when it was written; empty when it cannot be looked at.
std::string Stamp(const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        return {};
    }
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

PreparedMedia::~PreparedMedia() {
    Drop();
}

void PreparedMedia::Prepare(const std::optional<MediaPath>& picture,
                            const std::optional<MediaPath>& clip, QWidget* screen) {
    Drop();
    if (picture && picture->file && MediaKindOf(picture->shown) == MediaKind::Picture &&
        CheckMediaFile(*picture->file) == 0) {
        m_pictureStamp = Stamp(*picture->file);
        if (!m_pictureStamp.empty()) {
            m_pictureFile = *picture->file;
            m_picture = ReadPicture(picture->file, picture->shown);
        }
    }
    if (clip && clip->file && CheckMediaFile(*clip->file) == 0) {
        const MediaKind kind = MediaKindOf(clip->shown);
        if (kind == MediaKind::Sound || kind == MediaKind::Video) {
            m_clip = Players().Prepare(*clip->file, FileNamePart(*clip->file), screen);
            if (m_clip) {
                m_clipFile = *clip->file;
            }
        }
    }
}

void PreparedMedia::Drop() {
    m_pictureFile.reset();
    m_picture.reset();
    m_pictureStamp.clear();
    m_clipFile.clear();
    // The window was never shown. Deleted here, not closed: closing a window that has never
    // been on the screen can leave it, and a prepared player's stream, alive until the screen
    // goes.
    delete m_clip.data();
    m_clip = nullptr;
}

std::optional<PictureRead> PreparedMedia::TakePicture(const MediaPath& path) {
    if (!m_picture || !path.file || *path.file != *m_pictureFile) {
        return std::nullopt;
    }
    std::optional<PictureRead> read = std::move(m_picture);
    const bool unchanged = Stamp(*m_pictureFile) == m_pictureStamp;
    m_picture.reset();
    m_pictureFile.reset();
    m_pictureStamp.clear();
    return unchanged ? std::move(read) : std::nullopt;
}

PlaybackWindow* PreparedMedia::TakeClip(const std::string& file) {
    if (!m_clip || file != m_clipFile) {
        return nullptr;
    }
    PlaybackWindow* window = m_clip.data();
    m_clip = nullptr;
    m_clipFile.clear();
    return window;
}

std::string PreparedMedia::PictureFile() const {
    return m_pictureFile.value_or(std::string());
}

std::string PreparedMedia::ClipFile() const {
    return m_clip ? m_clipFile : std::string();
}

}  // namespace ovelle
