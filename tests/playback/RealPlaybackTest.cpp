// Plays files of the kinds learning files made on Windows hold, and the MP3 and OGG sounds of
// decks, through the real playback window and listens to what comes out: the sound server's
// null output is recorded while the window plays, and the sound recorded must last as long as
// the same clip played by paplay in the same run. run_playback.sh makes the files with
// Debian's encoders and starts the sound server first; OVELLE_PLAYBACK_DIR names the folder of
// files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/PlayMedia.h"
#include "media/PlaybackWindow.h"
#include "media/PreparedMedia.h"
#include "media/core/MediaPath.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/qt/QtWaiter.h"
#include "tests/support/core/ScriptedDialogs.h"

namespace ovelle {
namespace {

constexpr int kGiveUpMs = 15000;  // a clip of a second that has not ended by then never will
// The share of paplay's sound the window must let through: a clip that loses its last ADPCM
// block (0.09 s) or plays at a faster speed falls below it.
constexpr double kWholeShare = 0.95;
// Sound is what is louder than this; the clips' tone is at -18 dBFS, silence is digital zero.
constexpr const char* kSilence = "silencedetect=noise=-45dB:d=0.02";
// Silence between paplay's control and the window's play in one recording.
constexpr unsigned long kGapMs = 150;

std::string Folder() {
    const char* dir = std::getenv("OVELLE_PLAYBACK_DIR");
    return dir ? std::string(dir) + "/" : std::string();
}

// Runs a program to its end; its standard error, or nullopt when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
}

// The stretches of sound in a recording, in seconds each, in order: its length cut at the
// silences ffmpeg finds in it. `onsets`, when given, gets where each stretch starts.
std::optional<std::vector<double>> SoundStretches(const QString& wav,
                                                  std::vector<double>* onsets = nullptr) {
    const auto found =
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-i"),
                 wav, QStringLiteral("-af"), QString::fromLatin1(kSilence), QStringLiteral("-f"),
                 QStringLiteral("null"), QStringLiteral("-")});
    if (!found) {
        return std::nullopt;
    }
    static const QRegularExpression length(QStringLiteral("Duration: ([0-9]+):([0-9]+):([0-9.]+)"));
    const auto lengthMatch = length.match(*found);
    if (!lengthMatch.hasMatch()) {
        ADD_FAILURE() << "no length for " << wav.toStdString() << ": " << found->toStdString();
        return std::nullopt;
    }
    const double total = lengthMatch.captured(1).toDouble() * 3600 +
                         lengthMatch.captured(2).toDouble() * 60 +
                         lengthMatch.captured(3).toDouble();
    std::vector<double> stretches;
    double soundFrom = 0;
    bool inSound = true;
    static const QRegularExpression mark(QStringLiteral("silence_(start|end): (-?[0-9.]+)"));
    for (auto it = mark.globalMatch(*found); it.hasNext();) {
        const auto match = it.next();
        const double at = std::max(match.captured(2).toDouble(), 0.0);
        if (match.captured(1) == QStringLiteral("start") && inSound) {
            if (at > soundFrom) {
                stretches.push_back(at - soundFrom);
                if (onsets) {
                    onsets->push_back(soundFrom);
                }
            }
            inSound = false;
        } else if (match.captured(1) == QStringLiteral("end") && !inSound) {
            soundFrom = at;
            inSound = true;
        }
    }
    if (inSound && total > soundFrom) {
        stretches.push_back(total - soundFrom);  // sound to the end of the recording
        if (onsets) {
            onsets->push_back(soundFrom);
        }
    }
    return stretches;
}

// Records the null output while `play` runs. The recorder is started first and `play` only
// once its data arrives, and it stops as soon as `play` returns: a player that reports the end
// before its sound has been played loses that sound from the recording.
bool RecordWhile(const QString& wav, const std::function<void()>& play) {
    QFile::remove(wav);
    QProcess recorder;
    recorder.start(QStringLiteral("parecord"),
                   {QStringLiteral("--latency-msec=20"), QStringLiteral("--device=silent.monitor"),
                    QStringLiteral("--file-format=wav"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"), wav});
    if (!recorder.waitForStarted(5000)) {
        ADD_FAILURE() << "parecord did not start";
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(wav).size() < 4096) {  // header and some 40 ms of silence
        if (waited.elapsed() > 5000 || recorder.state() != QProcess::Running) {
            ADD_FAILURE() << "parecord records nothing: "
                          << recorder.readAllStandardError().toStdString();
            recorder.kill();
            recorder.waitForFinished();
            return false;
        }
        QThread::msleep(5);
    }
    play();
    recorder.terminate();  // parecord closes its file properly on SIGTERM
    if (!recorder.waitForFinished(5000)) {
        recorder.kill();
        recorder.waitForFinished();
        ADD_FAILURE() << "parecord did not stop";
        return false;
    }
    return true;
}

class Playback : public ::testing::Test {
protected:
    Playback() {
        Services services;
        services.dialogs = &dialogs;
        services.clock = &clock;
        services.waiter = &waiter;
        InstallServices(services);
    }
    ~Playback() override { InstallServices(Services{}); }

    // Plays `name` from the folder in the fact editor's form; false when it had to be stopped.
    // With `prepared`, the clip is taken from what an activity prepared ahead.
    bool PlayToEnd(const std::string& name, PreparedMedia* prepared = nullptr) {
        MediaHost host;
        host.screen = &screen;
        host.mciWnd = &window;
        host.prepared = prepared;
        bool gaveUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            gaveUp = true;
            CloseMediaWindow(window);
        });
        guard.start(kGiveUpMs);
        PlayMedia(MakeMediaPath(Folder(), name), host);
        return !gaveUp;
    }

    test::ScriptedDialogs dialogs;  // any message (a player error) fails the test
    SystemClock clock;
    QtWaiter waiter;
    QWidget screen;
    MediaWindow window;
};

// The control: paplay plays the clip's sound as ffmpeg decodes it (run_playback.sh writes it
// beside the clip) through the same server, and leaves only when the server has played it.
// ffmpeg rather than paplay's own decoder, which adds 0.02 s of ringing to GSM 6.10.
QString ControlFile(const std::string& name) {
    return QString::fromStdString(Folder() + name) + QStringLiteral(".sound.wav");
}

// Each clip played as asked for, and prepared ahead (its player built and made ready while the
// learner reads, as the activities do for the next fact) and started later.
struct RealPlaybackCase {
    const char* file;
    bool prepared;
};

class RealPlayback : public Playback, public ::testing::WithParamInterface<RealPlaybackCase> {};

TEST_P(RealPlayback, IsHeardWholeAndEnds) {
    const std::string name = GetParam().file;
    const std::string label = name + (GetParam().prepared ? " prepared" : "");
    ASSERT_FALSE(Folder().empty()) << "OVELLE_PLAYBACK_DIR is not set: run run_playback.sh";
    ASSERT_TRUE(std::filesystem::is_regular_file(Folder() + name)) << name << " was not made";
    ASSERT_TRUE(QFileInfo::exists(ControlFile(name))) << name << "'s sound was not taken out";
    const QString stem = QString::fromStdString(Folder() + name);

    // One recording: paplay's control first, a moment of silence, then the window.
    const QString heard = stem + QStringLiteral(".rec.wav");
    bool ended = false;
    // When each was asked to play, to set against where its sound starts in the recording.
    QElapsedTimer sinceControl;
    qint64 windowAskedMs = 0;
    PreparedMedia prepared;
    if (GetParam().prepared) {
        prepared.Prepare(std::nullopt, MakeMediaPath(Folder(), name), &screen);
        ASSERT_NE(prepared.Clip(), nullptr) << name << " was not prepared";
        // The learner reads a while; the prepared clip must stay silent and hidden meanwhile.
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_FALSE(prepared.Clip()->isVisible());
    }
    ASSERT_TRUE(RecordWhile(heard, [&] {
        sinceControl.start();
        RunTool(QStringLiteral("paplay"), {QStringLiteral("--device=silent"), ControlFile(name)});
        QThread::msleep(kGapMs);
        windowAskedMs = sinceControl.elapsed();
        ended = PlayToEnd(name, &prepared);
    }));
    EXPECT_EQ(prepared.Clip(), nullptr) << "the prepared window was not the one played";
    ASSERT_TRUE(ended) << name << " left its window playing";

    auto* played = dynamic_cast<PlaybackWindow*>(window.data());
    ASSERT_NE(played, nullptr) << "the playback window is gone";
    EXPECT_TRUE(played->AtEnd());
    EXPECT_FALSE(played->Failed());
    // The play bar knows the clip's length and stands at its end.
    const auto* bar = played->findChild<QSlider*>(QStringLiteral("position"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(played->windowTitle(), QString::fromStdString(name) + QStringLiteral(" (stopped)"));
    CloseMediaWindow(window);

    std::vector<double> onsets;
    const auto stretches = SoundStretches(heard, &onsets);
    ASSERT_TRUE(stretches);
    ASSERT_GE(stretches->size(), 1u) << "nothing was recorded for " << name;
    const double control = stretches->front();
    double windowSound = 0;  // all that follows paplay's, gaps left out
    for (std::size_t i = 1; i < stretches->size(); ++i) {
        windowSound += (*stretches)[i];
    }
    std::printf("[ figures  ] %-27s paplay %.3f s, window %.3f s\n", label.c_str(), control,
                windowSound);
    if (onsets.size() >= 2) {
        // From being asked to first sound, the window against paplay from its own start: the
        // distance of the two onsets in the recording less that of the two requests. Reported,
        // not asserted (it is wall time on a shared machine).
        const double extraMs = (onsets[1] - onsets[0]) * 1000.0 - double(windowAskedMs);
        std::printf("[ figures  ] %-27s asked to first sound: %.0f ms more than paplay\n",
                    label.c_str(), extraMs);
    }
    ASSERT_GT(control, 0.3) << "paplay's control recorded no sound for " << name;
    EXPECT_GE(windowSound, kWholeShare * control)
        << name << ": the window let through " << windowSound << " s of the " << control
        << " s paplay played";
    // Played at normal speed: not drawn out either (a small allowance for the recorder).
    EXPECT_LE(windowSound, control * 1.05 + 0.03)
        << name << ": " << windowSound << " s against paplay's " << control << " s";
}

constexpr const char* kKinds[] = {"pcm8.wav",     "pcm16.wav", "ms_adpcm.wav",     "ima_adpcm.wav",
                                  "ulaw.wav",     "alaw.wav",  "gsm.wav",          "cinepak.avi",
                                  "msvideo1.avi", "mjpeg.avi", "uncompressed.avi", "mpeg4_mp3.avi",
                                  "mp3.mp3",      "vorbis.ogg"};

// Prepared: one of each container and of the codings whose decoders differ most, so the test
// stays within its time.
constexpr const char* kPreparedKinds[] = {"pcm8.wav", "ms_adpcm.wav", "gsm.wav", "cinepak.avi",
                                          "mpeg4_mp3.avi"};

std::vector<RealPlaybackCase> Cases() {
    std::vector<RealPlaybackCase> cases;
    for (const char* file : kKinds) {
        cases.push_back({file, false});
    }
    for (const char* file : kPreparedKinds) {
        cases.push_back({file, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealPlayback, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RealPlaybackCase>& param) {
                             std::string name = param.param.file;
                             for (char& c : name) {
                                 if (c == '.') {
                                     c = '_';
                                 }
                             }
                             return name + (param.param.prepared ? "_prepared" : "");
                         });

// The streams the sound server has from players, as `pactl` lists them.
int ServerStreams() {
    const auto listed =
        RunTool(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    return listed ? static_cast<int>(listed->split('\n', Qt::SkipEmptyParts).size()) : -1;
}

// Whether `holds` comes true within a few seconds, the events handled meanwhile.
bool Within(const std::function<bool()>& holds) {
    QElapsedTimer waited;
    waited.start();
    while (!holds()) {
        if (waited.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A clip prepared for a fact the learner never reaches (Previous, Restart, another fact) is let
// go at once: its hidden window and the stream its player opened with the sound server.
TEST_F(Playback, ADroppedPreparedClipLeavesNoWindowNorStream) {
    ASSERT_FALSE(Folder().empty());
    const int before = ServerStreams();
    ASSERT_GE(before, 0);
    PreparedMedia prepared;
    prepared.Prepare(std::nullopt, MakeMediaPath(Folder(), "pcm16.wav"), &screen);
    const QPointer<PlaybackWindow> ahead = prepared.Clip();
    ASSERT_NE(ahead, nullptr);
    ASSERT_TRUE(Within([&] { return ServerStreams() == before + 1; }))
        << "the prepared player opened no stream";
    prepared.Drop();
    EXPECT_TRUE(ahead.isNull()) << "the dropped window is still there";
    EXPECT_TRUE(Within([&] { return ServerStreams() == before; }))
        << "the dropped player's stream is still with the sound server";
}

// Files the player cannot read end the wait at once with the player's own words, never a
// window left "(playing)": a file that is no sound at all, and a sound in a coding no decoder
// knows.
class Unplayable : public Playback, public ::testing::WithParamInterface<const char*> {};

TEST_P(Unplayable, GiveTheirErrorAndEndTheWait) {
    ASSERT_FALSE(Folder().empty());
    dialogs.ExpectMessageStartingWith("");  // the player's own words
    ASSERT_TRUE(PlayToEnd(GetParam())) << GetParam() << " left its window playing";
    EXPECT_TRUE(dialogs.AllUsed());
    auto* played = dynamic_cast<PlaybackWindow*>(window.data());
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->Failed());
    EXPECT_FALSE(played->windowTitle().endsWith(QStringLiteral("(playing)")));
    CloseMediaWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Files, Unplayable, ::testing::Values("garbage.wav", "unknown_codec.wav"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param == std::string("garbage.wav")
                                                    ? "NoSound"
                                                    : "UnknownCoding");
                         });

}  // namespace
}  // namespace ovelle
