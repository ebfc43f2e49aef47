#include "media/GstPlaybackWindow.h"

#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>
#include <utility>

#include "media/core/MediaPath.h"
#include "platform/OutsideFile.h"

namespace ovelle {

namespace {

constexpr int kWidth = 320;
constexpr int kVideoHeight = 240;
constexpr int kPollMs = 20;
constexpr gint64 kSinkBufferUs = 1000000;
// How long Play waits for a player made ready ahead to finish opening its file.
constexpr GstClockTime kPrerollWaitNs = 2 * GST_SECOND;
// Three seconds of a position that does not move while the pipeline says it plays.
constexpr int kStillPollsToGiveUp = 3000 / kPollMs;

// playbin's flags: video, audio and software volume; no subtitles, no visualisation.
constexpr guint kPlayVideo = 0x1;
constexpr guint kPlayAudio = 0x2;
constexpr guint kPlaySoftVolume = 0x10;
constexpr guint kPlayNativeVideo = 0x40;  // the video sink below converts for itself

void EnsureGstreamer() {
    static const bool ready = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)ready;
}

struct Unref {
    void operator()(GstElement* e) const { gst_object_unref(e); }
    void operator()(GstBus* b) const { gst_object_unref(b); }
    void operator()(GstMessage* m) const { gst_message_unref(m); }
    void operator()(GstSample* s) const { gst_sample_unref(s); }
};
template <typename T>
using GstPtr = std::unique_ptr<T, Unref>;

}  // namespace

// The pipeline and the video sink it draws into; both live as long as the window.
struct GstPlayer {
    GstPtr<GstElement> playbin;
    GstPtr<GstBus> bus;
    GstElement* videoSink = nullptr;  // owned by playbin
    GstPtr<GstElement> audioSink;     // ours when the sound server's sink was chosen; else none
    int fd = -1;                      // the WAV file playbin reads as a stream

    ~GstPlayer() {
        if (playbin) {
            gst_element_set_state(playbin.get(), GST_STATE_NULL);
        }
        if (audioSink) {
            // Left outside the pipeline by a clip without sound.
            gst_element_set_state(audioSink.get(), GST_STATE_NULL);
        }
        if (fd >= 0) {
            close(fd);
        }
    }
};

namespace {

bool IsWav(const std::string& file) {
    const auto dot = file.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string ext = file.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return ext == "wav";
}

// The address playbin opens. A WAV file is handed over as a stream (fd://): read from a file,
// GStreamer's WAV reader takes a data chunk of odd length and its pad byte at the end of the file
// for the start of another chunk, fails to read it and ends the stream before any sound.
// Every mono 8-bit file with an odd number of samples and most GSM 6.10 files are like that.
// As a stream it starts playing at the data chunk.
QByteArray Address(const std::string& file, GstPlayer& player) {
    if (IsWav(file)) {
        OutsideFile opened;
        player.fd = opened.Open(file) == 0 ? opened.Release() : -1;
        if (player.fd >= 0) {
            return QByteArray("fd://") + QByteArray::number(player.fd);
        }
    }
    return QUrl::fromLocalFile(QString::fromUtf8(file)).toEncoded();
}

// Every audio decoder counts samples instead of following the container's times. WAV and AVI
// time compressed sound (ADPCM, GSM) by the header's average bytes a second, which encoders
// round or get wrong; the decoder then gives later blocks times that overlap earlier ones and
// the audio sink drops what overlaps, a block (0.09 s) or more at the end of every clip.
// A short clip of one take has no gaps, so its sample count is its time.
// The audio sink keeps a second of sound with the sound server instead of 0.2 s: on a busy
// machine the short buffer ran dry, and the sink then skipped the samples that came late, so
// parts of the clip were never heard.
void SetUpAudio(GstElement*, GstElement* element, gpointer) {
    const gchar* klass = gst_element_get_metadata(element, GST_ELEMENT_METADATA_KLASS);
    if (!klass || !std::strstr(klass, "Audio")) {
        return;
    }
    GObjectClass* type = G_OBJECT_GET_CLASS(element);
    if (std::strstr(klass, "Decoder") && g_object_class_find_property(type, "tolerance")) {
        g_object_set(element, "tolerance", static_cast<gint64>(3600) * GST_SECOND, nullptr);
    }
    if (std::strstr(klass, "Sink") && g_object_class_find_property(type, "buffer-time")) {
        g_object_set(element, "buffer-time", static_cast<gint64>(kSinkBufferUs), nullptr);
    }
}

// The sound server's own sink, when a sound server answers: autoaudiosink would try each sink
// again for every clip, and a player made ready ahead needs its sink at hand (see Play).
// Returns nullptr where there is none; playbin then picks a sink itself.
GstElement* MakeServerSink() {
    GstElement* sink = gst_element_factory_make("pulsesink", nullptr);
    if (!sink) {
        return nullptr;
    }
    gst_object_ref_sink(sink);
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        return nullptr;
    }
    g_object_set(sink, "buffer-time", static_cast<gint64>(kSinkBufferUs), nullptr);
    return sink;
}

// Frames come to the window as plain 32-bit pixels; the sink keeps only the newest, on the
// pipeline's clock, so pictures keep time with the sound. An uncompressed AVI stored top-down
// gets a pixel aspect of -1/1 from GStreamer's AVI reader, which no converter accepts: the
// pixels are square in every AVI the program meets, so they are declared so first.
// Returns the sink that hands out the frames, owned by playbin; nullptr when there is none.
GstElement* MakeFrameSink(GstElement* playbin) {
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(
        "capssetter caps=video/x-raw,pixel-aspect-ratio=1/1 ! videoconvert ! "
        "appsink name=frames caps=video/x-raw,format=BGRx max-buffers=1 drop=true sync=true",
        TRUE, &error);
    g_clear_error(&error);
    if (!bin) {
        return nullptr;
    }
    g_object_set(playbin, "video-sink", bin, nullptr);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
    if (sink) {
        gst_object_unref(sink);  // playbin's bin keeps it
    }
    return sink;
}

}  // namespace

// Paints the newest frame scaled into the middle, black around it.
class VideoArea : public QWidget {
public:
    explicit VideoArea(QWidget* parent) : QWidget(parent) {
        setMinimumSize(kWidth, kVideoHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Show(QImage frame) {
        m_frame = std::move(frame);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull()) {
            return;
        }
        const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target((width() - size.width()) / 2, (height() - size.height()) / 2,
                           size.width(), size.height());
        painter.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

GstPlaybackWindow::GstPlaybackWindow(const std::string& file, const std::string& name, bool video,
                                     QWidget* parent)
    : PlaybackWindow(parent), m_name(QString::fromUtf8(name)), m_player(new GstPlayer) {
    EnsureGstreamer();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (video) {
        m_video = new VideoArea(this);
        layout->addWidget(m_video, 1);
    }
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_playPause = new QToolButton(this);
    m_playPause->setObjectName(QStringLiteral("playPause"));
    m_bar = new QSlider(Qt::Horizontal, this);
    m_bar->setObjectName(QStringLiteral("position"));
    m_bar->setRange(0, 0);
    bar->addWidget(m_playPause);
    bar->addWidget(m_bar, 1);
    layout->addLayout(bar);
    // The window is its picture and play bar, at their own size: a window that cannot be
    // resized gets no resize handle from the window manager, which otherwise draws a thin strip
    // under the play bar that looks cut off.
    setFixedSize(kWidth, sizeHint().height());

    connect(m_playPause, &QToolButton::clicked, this, [this] { OnPlayPause(); });
    connect(m_bar, &QSlider::sliderMoved, this, [this](int ms) { Seek(ms); });
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });

    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        SetMode(Mode::NotReady);
        return;
    }
    m_player->playbin.reset(GST_ELEMENT(gst_object_ref_sink(playbin)));
    const QByteArray uri = Address(file, *m_player);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(SetUpAudio), nullptr);
    g_object_set(playbin, "uri", uri.constData(), "flags",
                 kPlayAudio | kPlaySoftVolume | (video ? kPlayVideo | kPlayNativeVideo : 0u),
                 nullptr);
    if (video) {
        m_player->videoSink = MakeFrameSink(playbin);
    }
    if (GstElement* sink = MakeServerSink()) {
        m_player->audioSink.reset(sink);
        g_object_set(playbin, "audio-sink", sink, nullptr);
    }
    m_player->bus.reset(gst_element_get_bus(playbin));
    SetMode(Mode::Opening);
}

GstPlaybackWindow::~GstPlaybackWindow() = default;

void GstPlaybackWindow::Play() {
    // Opening the file can keep the player busy for a moment: the window is on the screen
    // first, so the user sees what is coming. A player made ready ahead starts at once, and
    // the window is drawn while the sound comes.
    const bool madeReady = std::exchange(m_madeReady, false);
    if (!madeReady) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!m_player->playbin) {
        Fail("The player cannot be started: GStreamer's playbin is missing.");
        SetMode(Mode::NotReady);
        return;
    }
    m_ended = false;
    m_stillPolls = 0;
    m_lastPositionNs = -1;
    GstElement* playbin = m_player->playbin.get();
    if (madeReady) {
        StartFresh();
    }
    GstState state = GST_STATE_NULL;
    gst_element_get_state(playbin, &state, nullptr, 0);
    if (state >= GST_STATE_PAUSED) {
        gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
    }
    if (gst_element_set_state(playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        ReadMessages();  // the error message, when the pipeline posted one
        Fail("The file cannot be played.");
        SetMode(Mode::NotReady);
        return;
    }
    m_poll.start(kPollMs);
    if (madeReady) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void GstPlaybackWindow::MakeReady() {
    // Prerolled: the file opened, its decoders found and linked and its first samples decoded
    // while the learner reads. Only into the sound server's sink, which Play can make start at
    // once (see StartFresh); with another sink the player waits in READY. A failure waits for
    // Play to be told.
    if (m_player->playbin) {
        const GstState ahead = m_player->audioSink ? GST_STATE_PAUSED : GST_STATE_READY;
        m_madeReady =
            gst_element_set_state(m_player->playbin.get(), ahead) != GST_STATE_CHANGE_FAILURE;
    }
}

void GstPlaybackWindow::StartFresh() {
    GstElement* playbin = m_player->playbin.get();
    GstElement* sink = m_player->audioSink.get();
    if (!sink) {
        return;  // waited in READY
    }
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn preroll =
        gst_element_get_state(playbin, &state, nullptr, kPrerollWaitNs);
    if (preroll != GST_STATE_CHANGE_SUCCESS || state != GST_STATE_PAUSED) {
        // Still opening, or it failed: started from the beginning as an unprepared player is.
        gst_element_set_state(playbin, GST_STATE_READY);
        return;
    }
    // The sound server's stream opened by the preroll has waited corked since, and the sink
    // would place the first sample as far into it as it waited, which was heard seconds late.
    // A new stream starts at once; the flushing seek in Play brings the samples to it again.
    // A clip without sound never took the sink into the pipeline.
    if (GST_OBJECT_PARENT(sink)) {
        gst_element_set_state(sink, GST_STATE_READY);
        gst_element_set_state(sink, GST_STATE_PAUSED);
    }
}

bool GstPlaybackWindow::AtEnd() const {
    return Failed() || m_ended;
}

void GstPlaybackWindow::Poll() {
    ReadMessages();
    if (!m_player->playbin || Failed()) {
        m_poll.stop();
        return;
    }
    ShowFrame();
    ShowPosition();
}

void GstPlaybackWindow::ReadMessages() {
    if (!m_player->bus) {
        return;
    }
    GstElement* playbin = m_player->playbin.get();
    while (GstPtr<GstMessage> message{gst_bus_pop(m_player->bus.get())}) {
        switch (GST_MESSAGE_TYPE(message.get())) {
            case GST_MESSAGE_ERROR: {
                GError* error = nullptr;
                gst_message_parse_error(message.get(), &error, nullptr);
                const std::string text = error && error->message && *error->message
                                             ? error->message
                                             : "The file cannot be played.";
                g_clear_error(&error);
                gst_element_set_state(playbin, GST_STATE_NULL);
                Fail(text);
                SetMode(Mode::NotReady);
                return;
            }
            case GST_MESSAGE_EOS:
                // The pipeline posts this once every sink has rendered its end of stream; an
                // audio sink does so only after its last sample has been played.
                gst_element_set_state(playbin, GST_STATE_PAUSED);
                m_ended = true;
                m_bar->setValue(m_bar->maximum());
                SetMode(Mode::Stopped);
                break;
            case GST_MESSAGE_STATE_CHANGED:
                if (GST_MESSAGE_SRC(message.get()) == GST_OBJECT(playbin) && !m_ended) {
                    GstState now = GST_STATE_NULL;
                    gst_message_parse_state_changed(message.get(), nullptr, &now, nullptr);
                    if (now == GST_STATE_PLAYING) {
                        SetMode(Mode::Playing);
                    } else if (now == GST_STATE_PAUSED && m_mode == Mode::Playing) {
                        SetMode(Mode::Paused);
                    }
                }
                break;
            default:
                break;
        }
    }
}

void GstPlaybackWindow::ShowFrame() {
    if (!m_video || !m_player->videoSink) {
        return;
    }
    auto* sink = GST_APP_SINK(m_player->videoSink);
    GstPtr<GstSample> sample{gst_app_sink_try_pull_sample(sink, 0)};
    if (!sample) {
        sample.reset(gst_app_sink_try_pull_preroll(sink, 0));
    }
    if (!sample) {
        return;
    }
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample.get());
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) {
        return;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return;
    }
    const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    m_video->Show(view.copy());  // the buffer goes back to the pipeline
    gst_video_frame_unmap(&frame);
}

void GstPlaybackWindow::ShowPosition() {
    GstElement* playbin = m_player->playbin.get();
    gint64 duration = 0;
    if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
        m_bar->setRange(0, static_cast<int>(duration / GST_MSECOND));
    }
    if (m_ended) {
        m_poll.stop();
        return;
    }
    gint64 position = 0;
    if (!gst_element_query_position(playbin, GST_FORMAT_TIME, &position)) {
        position = -1;
    }
    if (position >= 0 && !m_bar->isSliderDown()) {
        m_bar->setValue(static_cast<int>(position / GST_MSECOND));
    }
    const bool shouldMove = m_mode == Mode::Playing || m_mode == Mode::Opening;
    if (!shouldMove || position != m_lastPositionNs) {
        m_lastPositionNs = position;
        m_stillPolls = 0;
        return;
    }
    if (++m_stillPolls >= kStillPollsToGiveUp) {
        Stall();
    }
}

void GstPlaybackWindow::Stall() {
    gst_element_set_state(m_player->playbin.get(), GST_STATE_NULL);
    m_poll.stop();
    Fail("The file stopped playing: its sound or picture cannot be decoded.");
    SetMode(Mode::NotReady);
}

void GstPlaybackWindow::OnPlayPause() {
    if (!m_player->playbin || Failed()) {
        return;
    }
    if (m_ended) {
        Play();
        return;
    }
    GstElement* playbin = m_player->playbin.get();
    if (m_mode == Mode::Playing) {
        gst_element_set_state(playbin, GST_STATE_PAUSED);
    } else {
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        m_poll.start(kPollMs);
    }
}

void GstPlaybackWindow::Seek(int ms) {
    if (!m_player->playbin || Failed() || m_ended) {
        return;
    }
    gst_element_seek_simple(m_player->playbin.get(), GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                            static_cast<gint64>(ms) * GST_MSECOND);
    m_stillPolls = 0;
}

void GstPlaybackWindow::SetMode(Mode mode) {
    m_mode = mode;
    QString text;
    switch (mode) {
        case Mode::Opening:
            text = QStringLiteral("opening");
            break;
        case Mode::Playing:
            text = QStringLiteral("playing");
            break;
        case Mode::Paused:
            text = QStringLiteral("paused");
            break;
        case Mode::Stopped:
            text = QStringLiteral("stopped");
            break;
        case Mode::NotReady:
            text = QStringLiteral("not ready");
            break;
    }
    const bool playing = mode == Mode::Playing;
    m_playPause->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_playPause->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    setWindowTitle(m_name + QStringLiteral(" (") + text + QStringLiteral(")"));
}

PlaybackWindow* GstPlayerFactory::Create(const std::string& file, const std::string& name,
                                         QWidget* parent) {
    return new GstPlaybackWindow(file, name, MediaKindOf(file) == MediaKind::Video, parent);
}

PlaybackWindow* GstPlayerFactory::Prepare(const std::string& file, const std::string& name,
                                          QWidget* parent) {
    auto* window = new GstPlaybackWindow(file, name, MediaKindOf(file) == MediaKind::Video, parent);
    window->MakeReady();
    return window;
}

}  // namespace ovelle
