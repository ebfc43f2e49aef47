#include "media/PlayMedia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdint>

#include "media/PictureDlg.h"
#include "media/PlaybackWindow.h"
#include "media/core/MediaPath.h"
#include "media/core/PlaybackPlace.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
#include "platform/Services.h"
#include "platform/Waiter.h"
#include "platform/qt/CenterOver.h"
#include "platform/qt/TextBox.h"

namespace ovelle {

namespace {

// How often the wait looks at the playback position; on the virtual clock of the tests also
// the step in which a clip's time passes.
constexpr std::int64_t kWaitSliceMs = 10;

// Open for reading and closed at once: proves only that the file is there and readable.
// Without blocking, and only an ordinary file counts: a named pipe in the directory would
// otherwise hang the screen, and a directory or device is no media file.
bool CanRead(const std::string& file) {
    return CheckMediaFile(file) == 0;
}

// After a clip or a picture the keyboard is back where the learner types: the typed-answer box,
// else the screen's own focus (its default control).
void GiveKeyboardBack(const MediaHost& host) {
    if (!host.screen) {
        return;
    }
    // Only when it lost the keyboard: activating raises the screen, and with it the chain of
    // modal screens above the picture window.
    QWidget* screen = host.screen->window();
    if (QApplication::activeWindow() != screen) {
        screen->activateWindow();
        // The window system answers in its own time; the keys typed meanwhile belong here.
        QApplication::setActiveWindow(screen);
    }
    if (host.lockWhilePlaying) {
        host.lockWhilePlaying->setFocus(Qt::OtherFocusReason);
    }
}

PlaceRect ToPlace(const QRect& r) {
    return r.isValid() ? PlaceRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1} : PlaceRect{};
}

// Beside the question's picture and off the answer boxes (PlaybackPlace.h). The window
// manager's frame is not there before the first showing: a title bar and a thin border are
// reckoned with for it.
void PlacePlayback(QWidget& window, const MediaHost& host) {
    QScreen* screen = host.screen ? host.screen->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = std::max(1, caption / 5);
    PlaybackPlaceInput in;
    in.area = ToPlace(screen->availableGeometry());
    in.width = window.width() + 2 * border;
    in.height = window.height() + caption + border;
    // Centred across the desktop, a caption-bar height and 10 pixels below its top.
    in.usualLeft = in.area.left + in.area.Width() / 2 - window.width() / 2;
    in.usualTop = in.area.top + caption + 10;
    if (host.screen) {
        in.screen = ToPlace(PlacedFrame(*host.screen->window()));
    }
    if (host.pictureWnd && *host.pictureWnd && (*host.pictureWnd)->isVisible()) {
        in.picture = ToPlace(PlacedFrame(**host.pictureWnd));
    }
    for (QWidget* box : host.keepInView) {
        if (!box || !box->isVisible()) {
            continue;
        }
        // From where the window server has the screen: Qt's record of it can be stale.
        const QWidget* owner = box->window();
        const QPoint client = PlacedFrame(*owner).topLeft() +
                              (owner->geometry().topLeft() - owner->frameGeometry().topLeft());
        in.keepInView.push_back(
            ToPlace(QRect(client + box->mapTo(owner, QPoint(0, 0)), box->size())));
    }
    const PlaceRect frame = PlacePlaybackWindow(in);
    // Qt places a top-level window by its frame's corner.
    window.move(frame.left, frame.top);
}

void PlayClip(const std::string& file, const std::string& shown, const MediaHost& host) {
    // Handlers of the screen run during the wait and may destroy it: what belongs to it is
    // reached only while it is alive.
    const QPointer<QWidget> screen(host.screen);
    const bool hasScreen = host.screen != nullptr;
    const auto screenAlive = [&] { return !hasScreen || !screen.isNull(); };
    MediaWindow ownHandle;
    MediaWindow& handle = host.mciWnd ? *host.mciWnd : ownHandle;
    const QPointer<QWidget> typed(host.lockWhilePlaying);
    const bool lockTyping = host.lockWhilePlaying != nullptr;

    CloseMediaWindow(handle);
    if (lockTyping) {
        SetBoxReadOnly(typed, true);
    }
    // Every form's window belongs to its screen, CPL Test's too: a window without a parent
    // would be blocked by the modal screens, so the user could neither use its play bar nor
    // close it, and it would outlive its screen.
    PlaybackWindow* window = host.prepared ? host.prepared->TakeClip(file) : nullptr;
    const bool prepared = window != nullptr;
    if (!window) {
        window = Players().Create(file, FileNamePart(file), host.screen);
    }
    if (!window) {
        Svc().dialogs->Tell("There is a problem with the multimedia file:\n\n" + shown +
                            "\n\nI cannot determine what is wrong with the file.");
        if (lockTyping) {
            SetBoxReadOnly(typed, false);
        }
        return;
    }
    handle = window;
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The learner goes on typing while it plays; a click on its play bar still activates it.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    PlacePlayback(*window, host);
    // A player made ready ahead starts first, so the sound comes while the window manager maps
    // the window; another opens its file only once its window is in view.
    if (prepared) {
        window->Play();
        window->show();
    } else {
        window->show();
        window->Play();
    }
    // Closing the question's picture for this clip can leave no window active: the learner
    // types on while it plays.
    GiveKeyboardBack(host);

    // The handle is read again on every pass: a second play from the same screen replaces
    // the window, and this wait then lasts until that one is over too.
    const auto over = [&] {
        if (!screenAlive()) {
            return true;
        }
        QWidget* current = handle.data();
        if (!current || !current->isVisible()) {
            return true;
        }
        const auto* playing = dynamic_cast<const PlaybackWindow*>(current);
        return !playing || playing->AtEnd();
    };
    while (Svc().waiter->Wait(over, kWaitSliceMs) == WaitEnd::TimedOut) {
    }
    if (screenAlive()) {
        if (lockTyping) {
            SetBoxReadOnly(typed, false);
        }
        GiveKeyboardBack(host);
    }
}

// A screen without a picture window of its own (the fact editor) shows a picture modally; an
// activity's picture question opens the modeless window that the screen keeps (and reloads
// for the next picture question).
void ShowPicture(const MediaPath& path, const MediaHost& host) {
    if (!host.pictureWnd) {
        CPictureDlg picture(host.screen, path, PictureForm::Modal, LargeView::Offered);
        picture.DoModal();
        return;
    }
    auto* window =
        new CPictureDlg(host.screen, path, PictureForm::Modeless, host.largeView, host.prepared);
    // The keyboard stays with the screen: the user types the answer while looking at it.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    *host.pictureWnd = window;
    window->ShowModeless();
    GiveKeyboardBack(host);
}

}  // namespace

void CloseMediaWindow(MediaWindow& window) {
    if (window) {
        window->close();
    }
}

void PlayMedia(const MediaPath& path, const MediaHost& host) {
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
    switch (MediaKindOf(path.shown)) {
        case MediaKind::Sound:
        case MediaKind::Video:
            PlayClip(*path.file, path.shown, host);
            break;
        case MediaKind::Picture:
            ShowPicture(path, host);
            break;
        case MediaKind::Text:
            break;  // readable, but nothing that plays
    }
}

}  // namespace ovelle
