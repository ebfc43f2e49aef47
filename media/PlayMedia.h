#pragma once
// Bringing a fact's multimedia file to the user: a sound or video plays in a playback window
// owned by the screen, a picture opens in a picture window.

#include <QPointer>
#include <QWidget>

#include "media/core/MediaPath.h"

namespace ovelle {

// The playback window a screen opened last; empty when there is none or the user closed it.
using MediaWindow = QPointer<QWidget>;

// Asks the screen's playback window to close, as its own close button would; harmless when
// the window is already gone.
void CloseMediaWindow(MediaWindow& window);

// Checks that there is a file and that it can be read, with the program's messages when not;
// `owner` is the screen that plays it and `window` the handle that screen keeps for its
// playback window.
void PlayMedia(const MediaPath& path, QWidget* owner, MediaWindow& window);

}  // namespace ovelle
