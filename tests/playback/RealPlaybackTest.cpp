// Plays files of the kinds learning files made on Windows hold through the real playback
// window, each to its end. run_playback.sh makes the files with Debian's encoders and starts a
// sound server with a null output first; OVELLE_PLAYBACK_DIR names the folder of files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "media/PlayMedia.h"
#include "media/PlaybackWindow.h"
#include "media/core/MediaPath.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/qt/QtWaiter.h"
#include "tests/support/core/ScriptedDialogs.h"

namespace ovelle {
namespace {

constexpr int kGiveUpMs = 15000;  // a clip of half a second that has not ended by then never will

std::string Folder() {
    const char* dir = std::getenv("OVELLE_PLAYBACK_DIR");
    return dir ? std::string(dir) + "/" : std::string();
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
    bool PlayToEnd(const std::string& name) {
        MediaHost host;
        host.screen = &screen;
        host.mciWnd = &window;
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

class RealPlayback : public Playback, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealPlayback, PlaysToItsEnd) {
    const std::string name = GetParam();
    ASSERT_FALSE(Folder().empty()) << "OVELLE_PLAYBACK_DIR is not set: run run_playback.sh";
    ASSERT_TRUE(std::filesystem::is_regular_file(Folder() + name)) << name << " was not made";
    ASSERT_TRUE(PlayToEnd(name)) << name << " did not reach its end";
    auto* played = dynamic_cast<PlaybackWindow*>(window.data());
    ASSERT_NE(played, nullptr) << "the playback window is gone";
    EXPECT_TRUE(played->AtEnd());
    EXPECT_FALSE(played->Failed());
    // The play bar knows the clip's length and stands at its end.
    const auto* bar = played->findChild<QSlider*>(QStringLiteral("position"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(played->windowTitle().startsWith(QString::fromStdString(name)))
        << played->windowTitle().toStdString();
    CloseMediaWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealPlayback,
                         ::testing::Values("pcm8.wav", "pcm16.wav", "ms_adpcm.wav", "ima_adpcm.wav",
                                           "ulaw.wav", "alaw.wav", "gsm.wav", "cinepak.avi",
                                           "msvideo1.avi", "mjpeg.avi", "uncompressed.avi",
                                           "mpeg4_mp3.avi"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (c == '.') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(Playback, AFileThePlayerCannotReadGivesItsErrorAndEndsTheWait) {
    ASSERT_FALSE(Folder().empty());
    dialogs.ExpectMessageStartingWith("");  // the player's own words
    ASSERT_TRUE(PlayToEnd("garbage.wav"));
    EXPECT_TRUE(dialogs.AllUsed());
    auto* played = dynamic_cast<PlaybackWindow*>(window.data());
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->Failed());
    CloseMediaWindow(window);
}

}  // namespace
}  // namespace ovelle
