#include "media/core/MediaPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "platform/OutsideFile.h"
#include "platform/PathParts.h"

namespace ovelle {

namespace {

bool LeavesDirectory(const std::string& name) {
    // A NUL would end the name early; such a name cannot stand for a file at all.
    if ((!name.empty() && name.front() == '/') || name.find('\0') != std::string::npos) {
        return true;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::optional<std::string> RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return std::nullopt;
    }
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// Where `candidate` really is, when that is inside the real `mediaDir`; the candidate itself
// when nothing is there at all (it opens nowhere either); none when it leads out of the
// directory or cannot be followed (a loop, a link to nowhere that may yet be made).
std::optional<std::string> InsideReally(const std::string& mediaDir, const std::string& candidate) {
    const std::optional<std::string> real = RealPath(candidate);
    if (!real) {
        struct stat st {};
        const bool nothingThere =
            (errno == ENOENT || errno == ENOTDIR) && lstat(candidate.c_str(), &st) != 0;
        return nothingThere ? std::optional<std::string>(candidate) : std::nullopt;
    }
    const std::optional<std::string> realDir = RealPath(mediaDir.empty() ? "." : mediaDir);
    if (!realDir) {
        return std::nullopt;
    }
    const std::string prefix = *realDir == "/" ? *realDir : *realDir + "/";
    if (!real->starts_with(prefix)) {
        return std::nullopt;
    }
    return real;
}

}  // namespace

MediaPath MakeMediaPath(const std::string& mediaDir, const std::string& storedName) {
    MediaPath path;
    path.shown = mediaDir + storedName;
    std::string name = storedName;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!LeavesDirectory(name)) {
        path.file = InsideReally(mediaDir, mediaDir + name);
    }
    return path;
}

int CheckMediaFile(const std::string& file) {
    OutsideFile opened;
    return opened.Open(file);
}

MediaKind MediaKindOf(const std::string& name) {
    if (name.size() < 3) {
        return MediaKind::Text;
    }
    const std::string last = AsciiLower(name.substr(name.size() - 3));
    if (last == "bmp") {
        return MediaKind::Picture;
    }
    if (last == "wav") {
        return MediaKind::Sound;
    }
    if (last == "avi") {
        return MediaKind::Video;
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 ||
        name.find_first_of("/\\", dot) != std::string::npos) {
        return MediaKind::Text;
    }
    return MediaKindOfExtension(name.substr(dot + 1));
}

MediaKind MediaKindOfExtension(const std::string& extension) {
    const std::string lower = AsciiLower(extension);
    const auto in = [&](const auto& list) {
        return std::find(std::begin(list), std::end(list), lower) != std::end(list);
    };
    if (in(kPictureExtensions)) {
        return MediaKind::Picture;
    }
    if (in(kSoundExtensions)) {
        return MediaKind::Sound;
    }
    if (in(kVideoExtensions)) {
        return MediaKind::Video;
    }
    return MediaKind::Text;
}

}  // namespace ovelle
