#pragma once
// The real playback window: Qt Multimedia plays the file (through GStreamer on Linux), a video
// shows above the play bar, a sound is the play bar alone.

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <string>

#include "media/PlaybackWindow.h"

class QSlider;
class QToolButton;
class QVideoWidget;

namespace ovelle {

class QtPlaybackWindow : public PlaybackWindow {
public:
    QtPlaybackWindow(const std::string& file, const std::string& name, bool video, QWidget* parent);

    void Play() override;
    bool AtEnd() const override;

private:
    void ShowMode();
    void OnStatus(QMediaPlayer::MediaStatus status);

    QString m_name;
    QUrl m_file;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QVideoWidget* m_video = nullptr;
    QToolButton* m_playPause = nullptr;
    QSlider* m_bar = nullptr;
};

class QtPlayerFactory : public PlayerFactory {
public:
    PlaybackWindow* Create(const std::string& file, const std::string& name,
                           QWidget* parent) override;
};

}  // namespace ovelle
