#include "media/PlayMedia.h"

#include <filesystem>
#include <fstream>

#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

// Open for reading and closed at once: proves only that the file is there and readable.
bool CanRead(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    return in.is_open();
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
