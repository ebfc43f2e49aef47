#pragma once
// Bringing a fact's multimedia file to the user: a sound or video plays to its end in a
// playback window owned by the screen, a picture opens in a picture window. Each caller says
// in a MediaHost what it owns and what it allows; nothing here asks which screen called.

#include <QPointer>
#include <QWidget>
#include <vector>

#include "media/PictureDlg.h"
#include "media/PreparedMedia.h"
#include "media/core/MediaPath.h"

namespace ovelle {

// The playback window a screen opened last; empty when there is none or it was closed.
using MediaWindow = QPointer<QWidget>;

// What the calling screen owns and allows.
struct MediaHost {
    QWidget* screen = nullptr;      // the calling screen
    MediaWindow* mciWnd = nullptr;  // its playback window handle
    // A box the user types into, read-only while a clip plays; none: nothing is locked.
    QWidget* lockWhilePlaying = nullptr;
    // The modeless picture window a picture goes into, opened when there is none yet; without
    // one a picture opens in a modal picture window.
    QPointer<CPictureDlg>* pictureWnd = nullptr;
    // Whether that modeless window offers the large view of a picture too large for it.
    LargeView largeView = LargeView::Offered;
    // The boxes a playback window must not cover (with the picture window): where the learner
    // reads the answer or types it.
    std::vector<QWidget*> keepInView;
    // What the screen made ready for this fact ahead: a picture or clip asked for here is
    // taken from it when it holds that file.
    PreparedMedia* prepared = nullptr;
};

// Asks the screen's playback window to close, as its own close button would; harmless when
// the window is already gone.
void CloseMediaWindow(MediaWindow& window);

// Checks that there is a file and that it can be read, with the program's messages when not;
// plays a sound or video to its end (the screens stay usable meanwhile) or shows a picture.
// Returns early when the playback window closes or the calling screen is destroyed; a
// destroyed screen is not touched again.
void PlayMedia(const MediaPath& path, const MediaHost& host);

}  // namespace ovelle
