#pragma once
// The real playback window: GStreamer's playbin plays the file, a video shows above the play
// bar, a sound is the play bar alone. Playing is over when the pipeline's end of stream says
// the audio sink has rendered the last sample, so the whole clip has been heard.

#include <QImage>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "media/PlaybackWindow.h"

class QSlider;
class QToolButton;

namespace ovelle {

class VideoArea;
struct GstPlayer;

class GstPlaybackWindow : public PlaybackWindow {
public:
    GstPlaybackWindow(const std::string& file, const std::string& name, bool video,
                      QWidget* parent);
    ~GstPlaybackWindow() override;

    void Play() override;
    bool AtEnd() const override;
    // The pipeline built on its file and prerolled, so Play only starts it.
    void MakeReady();

private:
    enum class Mode { Opening, Playing, Paused, Stopped, NotReady };

    // Runs on the window's timer: reads what the pipeline has posted, shows the position and
    // the newest video frame.
    void Poll();
    void ReadMessages();
    void ShowFrame();
    void ShowPosition();
    void SetMode(Mode mode);
    void OnPlayPause();
    void Seek(int ms);
    void Stall();
    // Readies a prerolled player to start at once (see MakeReady).
    void StartFresh();

    QString m_name;
    std::unique_ptr<GstPlayer> m_player;
    QTimer m_poll;
    VideoArea* m_video = nullptr;
    QToolButton* m_playPause = nullptr;
    QSlider* m_bar = nullptr;
    Mode m_mode = Mode::Opening;
    bool m_ended = false;
    bool m_madeReady = false;  // by MakeReady, and not played yet
    // A pipeline that opens or plays but whose position stands still is stuck (a decoder that
    // swallows the stream): after some seconds without progress playing is over.
    std::int64_t m_lastPositionNs = -1;
    int m_stillPolls = 0;
};

class GstPlayerFactory : public PlayerFactory {
public:
    PlaybackWindow* Create(const std::string& file, const std::string& name,
                           QWidget* parent) override;
    PlaybackWindow* Prepare(const std::string& file, const std::string& name,
                            QWidget* parent) override;
};

}  // namespace ovelle
