/*
 * Plays one file with Qt Multimedia in a window that has a video area, for video files only, above
 * a play/pause button and a position slider. The player's signals drive the widgets: the duration
 * sets the slider's range, the position moves it unless the user holds it, and changes of state or
 * status redraw the button and the title "name (mode)". Errors and invalid media go through Fail,
 * which turns AtEnd true. The file is given to the player only in Play, not when the window is
 * built.
 */
#include "media/QtPlaybackWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "media/core/MediaPath.h"

namespace ovelle {

namespace {

constexpr int kWidth = 320;
constexpr int kVideoHeight = 240;

// Media status is checked before playback state, so a file that is still loading reads "opening"
// even after play was asked for. Before the first Play there is no source, so the title reads
// "name (not ready)".
QString ModeText(const QMediaPlayer& player) {
    switch (player.mediaStatus()) {
        case QMediaPlayer::NoMedia:
        case QMediaPlayer::InvalidMedia:
            return QStringLiteral("not ready");
        case QMediaPlayer::LoadingMedia:
            return QStringLiteral("opening");
        default:
            break;
    }
    switch (player.playbackState()) {
        case QMediaPlayer::PlayingState:
            return QStringLiteral("playing");
        case QMediaPlayer::PausedState:
            return QStringLiteral("paused");
        case QMediaPlayer::StoppedState:
            break;
    }
    return QStringLiteral("stopped");
}

}  // namespace

QtPlaybackWindow::QtPlaybackWindow(const std::string& file, const std::string& name, bool video,
                                   QWidget* parent)
    : PlaybackWindow(parent), m_name(QString::fromUtf8(name)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (video) {
        m_video = new QVideoWidget(this);
        m_video->setMinimumSize(kWidth, kVideoHeight);
        layout->addWidget(m_video, 1);
        m_player.setVideoOutput(m_video);
    }
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_playPause = new QToolButton(this);
    m_playPause->setObjectName(QStringLiteral("playPause"));
    m_bar = new QSlider(Qt::Horizontal, this);
    m_bar->setObjectName(QStringLiteral("position"));
    bar->addWidget(m_playPause);
    bar->addWidget(m_bar, 1);
    layout->addLayout(bar);
    // The width is fixed, and the height comes from the layout, so a sound's window is as tall as
    // the bar alone.
    resize(kWidth, sizeHint().height());

    m_player.setAudioOutput(&m_audio);
    connect(m_playPause, &QToolButton::clicked, this, [this] {
        if (m_player.playbackState() == QMediaPlayer::PlayingState) {
            m_player.pause();
        } else {
            m_player.play();
        }
    });
    connect(&m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 ms) { m_bar->setRange(0, static_cast<int>(ms)); });
    connect(&m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While the user drags the handle, reported positions do not pull it back; the drag seeks
        // instead.
        if (!m_bar->isSliderDown()) {
            m_bar->setValue(static_cast<int>(ms));
        }
    });
    connect(m_bar, &QSlider::sliderMoved, this, [this](int ms) { m_player.setPosition(ms); });
    connect(&m_player, &QMediaPlayer::playbackStateChanged, this, [this] { ShowMode(); });
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { OnStatus(status); });
    connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) {
                // An empty error text gets a fixed message. Fail ignores repeats, so an error
                // followed by InvalidMedia still gives one dialog.
                Fail(text.isEmpty() ? "The file cannot be played." : text.toStdString());
                ShowMode();
            });
    m_file = QUrl::fromLocalFile(QString::fromUtf8(file));
    ShowMode();
}

void QtPlaybackWindow::Play() {
    // Opening the file can keep the player busy for a moment: the window is on the screen
    // first, so the user sees what is coming.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // On a later Play the source is already set; rewinding to 0 then replays it.
    if (m_player.source() != m_file) {
        m_player.setSource(m_file);
    }
    m_player.setPosition(0);
    m_player.play();
}

bool QtPlaybackWindow::AtEnd() const {
    // A failed file counts as ended, so a caller waiting for the end is not held by a file that
    // never plays.
    return Failed() || m_player.mediaStatus() == QMediaPlayer::EndOfMedia;
}

void QtPlaybackWindow::ShowMode() {
    const bool playing = m_player.playbackState() == QMediaPlayer::PlayingState;
    m_playPause->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_playPause->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    setWindowTitle(m_name + QStringLiteral(" (") + ModeText(m_player) + QStringLiteral(")"));
}

void QtPlaybackWindow::OnStatus(QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia) {
        const QString text = m_player.errorString();
        Fail(text.isEmpty() ? "The file cannot be played." : text.toStdString());
    }
    if (status == QMediaPlayer::EndOfMedia) {
        // This fills the bar at the end, whatever position was last reported.
        m_bar->setValue(m_bar->maximum());
    }
    ShowMode();
}

PlaybackWindow* QtPlayerFactory::Create(const std::string& file, const std::string& name,
                                        QWidget* parent) {
    // The file's media kind decides whether a video area is made. Prepare is not overridden, so
    // this factory prepares nothing ahead.
    return new QtPlaybackWindow(file, name, MediaKindOf(file) == MediaKind::Video, parent);
}

}  // namespace ovelle
