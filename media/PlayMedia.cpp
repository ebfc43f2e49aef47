#include "media/PlayMedia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

// Open for reading and closed at once: proves only that the file is there and readable.
// Without blocking, and only an ordinary file counts: a named pipe in the directory would
// otherwise hang the screen, and a directory or device is no media file.
bool CanRead(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

}  // namespace

void CloseMediaWindow(MediaWindow& window) {
    if (window) {
        window->close();
    }
}

void PlayMedia(const MediaPath& path, [[maybe_unused]] QWidget* owner,
               [[maybe_unused]] MediaWindow& window) {
    if (path.shown.empty()) {
        Svc().dialogs->Tell("You must first select a file!");
        return;
    }
    if (!path.file || !CanRead(*path.file)) {
        Svc().dialogs->Tell("I cannot open the file:\n\n" + path.shown +
                            "\n\nAre you using the correct directory? All multimedia files must "
                            "be in the same directory. You can change the default directory at "
                            "any time using the Options button.");
        return;
    }
    // The playback window for sounds and videos and the picture window are not part of the
    // program yet: a readable file of any kind ends here without being played or shown.
}

}  // namespace ovelle
