#pragma once
// Where a fact's multimedia file is: the book's multimedia directory followed directly by the
// file name stored in the fact. The stored name comes from a learning file that may have been
// made by anyone, so it may only name a file inside that directory.

#include <optional>
#include <string>
#include <string_view>

namespace ovelle {

struct MediaPath {
    // The directory followed by the name as stored: what messages show.
    std::string shown;
    // The file to open: a backslash in the stored name is a directory separator. None when
    // the name is absolute or has a ".." part, which would leave the directory, or holds a NUL,
    // and when a symbolic link on the way leads out of the directory as it really is (or
    // cannot be followed). A file that is there is named by its real path, with no link left
    // to follow when it is opened.
    std::optional<std::string> file;
};

MediaPath MakeMediaPath(const std::string& mediaDir, const std::string& storedName);

// Whether `file` opens as an ordinary file for reading (OutsideFile: a named pipe or a device
// named as a media file cannot hang the program): 0, or the errno (ENOENT or ENOTDIR when there
// is no such file, EISDIR or ENODEV for what is no ordinary file).
int CheckMediaFile(const std::string& file);

enum class MediaKind { Text, Picture, Sound, Video };

// The file name extensions of each kind, lower case and without the dot, the first the one
// the chooser offers first: what the decoders the program links read (GStreamer for sounds and
// videos; libpng, libjpeg-turbo, giflib and libwebp beside the bitmap reader for pictures).
inline constexpr std::string_view kPictureExtensions[] = {"bmp",  "png", "jpg",
                                                          "jpeg", "gif", "webp"};
inline constexpr std::string_view kSoundExtensions[] = {"wav",  "mp3", "ogg", "oga",
                                                        "opus", "m4a", "aac", "flac"};
inline constexpr std::string_view kVideoExtensions[] = {"avi", "mp4", "webm"};

// Without regard to case. A name whose last three characters are "bmp", "wav" or "avi" is a
// picture, sound or video as learning files have always had it (a dot is not needed); any
// other name by its extension, the part after the last dot, from the lists above.
MediaKind MediaKindOf(const std::string& name);

// The kind an extension (without the dot, any case) stands for in the lists above alone.
MediaKind MediaKindOfExtension(const std::string& extension);

}  // namespace ovelle
