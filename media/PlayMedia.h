#pragma once
// Bringing a fact's multimedia file to the user: a sound or video plays to its end in a
// playback window owned by the screen, a picture opens in a picture window. The fact editor
// and the three activities each call it with what differs between them in a MediaHost.

#include <QPointer>
#include <QWidget>

#include "media/core/MediaPath.h"

namespace ovelle {

class CPictureDlg;

// The playback window a screen opened last; empty when there is none or it was closed.
using MediaWindow = QPointer<QWidget>;

enum class PlayForm { FactEditor, Learn, CplTest, Review };

// What the calling screen owns.
struct MediaHost {
    PlayForm form = PlayForm::FactEditor;
    QWidget* screen = nullptr;                    // the calling screen
    MediaWindow* mciWnd = nullptr;                // its playback window handle
    QPointer<CPictureDlg>* pictureWnd = nullptr;  // its modeless picture window (activities)
    QWidget* typedAnswer = nullptr;               // Learn, CPL Test: read-only while a clip plays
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
