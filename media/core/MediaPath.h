#pragma once
// Where a fact's multimedia file is: the book's multimedia directory followed directly by the
// file name stored in the fact. The stored name comes from a learning file that may have been
// made by anyone, so it may only name a file inside that directory.

#include <optional>
#include <string>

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

// Decided by the last three characters alone, without regard to case: "bmp", "wav", "avi".
MediaKind MediaKindOf(const std::string& name);

}  // namespace ovelle
