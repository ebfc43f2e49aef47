/*
 * Tests of playing media from a book's media folder. MakeMediaPath joins a directory and a name
 * into a MediaPath whose shown text appears in messages. PlayMedia answers missing files, the
 * directory itself, names climbing out with .. under either slash, named pipes and devices with
 * one scripted "cannot open" message each, and leaves the window null. The fixture installs
 * scripted dialogs and a virtual clock as services before each test. It also makes three small
 * files in a media folder and one file beside that folder. CloseMediaWindow is tried on a null
 * window, a live one and a destroyed one.
 */
#include "media/core/MediaPath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "media/PlayMedia.h"
#include "platform/Services.h"
#include "tests/support/core/ScriptedDialogs.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/VirtualClock.h"

namespace ovelle {
namespace {

class PlayMediaTest : public ::testing::Test {
protected:
    PlayMediaTest() {
        Services services;
        // Installed before anything runs, so PlayMedia's messages go to the scripted dialogs
        // instead of real windows.
        services.dialogs = &dialogs;
        services.clock = &clock;
        InstallServices(services);
        mediaDir = dir.Path() + "/media/";
        std::filesystem::create_directory(mediaDir);
        for (const char* name : {"bark.wav", "song.mp3", "Dog.BMP"}) {
            // Three arbitrary bytes: the tests only look at whether a file exists and can be
            // opened, not at its content.
            test::WriteAllBytes(mediaDir + name, {1, 2, 3});
        }
        test::WriteAllBytes(dir.Path() + "/outside.wav", {1, 2, 3});
    }

    // Built from the path's shown text and compared exactly with what PlayMedia puts up.
    static std::string CannotOpen(const std::string& path) {
        return "I cannot open the file:\n\n" + path +
               "\n\nAre you using the correct directory? All multimedia files must be in the "
               "same directory. You can change the default directory at any time using the "
               "Options button.";
    }

    test::ScriptedDialogs dialogs;
    test::VirtualClock clock;
    test::TempDir dir;
    std::string mediaDir;
};

TEST_F(PlayMediaTest, ReportsWhatCannotBeOpened) {
    struct Case {
        bool withDir;
        const char* name;
        bool expectCannotOpen;
    };
    // Backslash is tried as a separator as well as slash. The readable files put up no message.
    const Case cases[] = {
        {true, "missing.wav", true},    {true, "", true},  // the directory itself
        {true, "../outside.wav", true}, {true, "..\\outside.wav", true},
        {true, "bark.wav", false},      {true, "Dog.BMP", false},
        {true, "song.mp3", false},  // readable, of no kind that plays: nothing happens
    };
    for (const Case& k : cases) {
        const MediaPath path = MakeMediaPath(k.withDir ? mediaDir : "", k.name);
        if (k.expectCannotOpen) {
            dialogs.ExpectMessage(CannotOpen(path.shown));
        }
        MediaWindow window;
        PlayMedia(path, nullptr, window);
        EXPECT_TRUE(dialogs.AllUsed()) << k.name;
        // In every case the window stays null, so the loop checks only the messages.
        EXPECT_TRUE(window.isNull()) << k.name;
    }

    dialogs.ExpectMessage("You must first select a file!");
    MediaWindow window;
    // With both directory and name empty, the message asks for a file instead of reporting one.
    PlayMedia(MakeMediaPath("", ""), nullptr, window);
}

TEST_F(PlayMediaTest, OnlyOrdinaryFilesCountAndNoneIsWaitedOn) {
    // A named pipe with a writer open: a plain open for reading would succeed (and without
    // the writer it would wait for one for ever). Neither it nor a device is a media file.
    const std::string pipe = mediaDir + "pipe.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // On a FIFO, O_RDWR gives a descriptor that counts as a writer, and O_NONBLOCK keeps the open
    // from waiting.
    const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    for (const std::string& path : {pipe, std::string("/dev/null")}) {
        dialogs.ExpectMessage(CannotOpen(path));
        MediaWindow window;
        // Built directly rather than through MakeMediaPath, so /dev/null is reached even though it
        // lies outside mediaDir.
        PlayMedia(MediaPath{path, path}, nullptr, window);
        EXPECT_TRUE(dialogs.AllUsed()) << path;
    }
    // Closed only after both cases, so the pipe keeps a writer while PlayMedia looks at it.
    close(writer);
}

TEST_F(PlayMediaTest, ClosingAWindowThatIsGoneDoesNoHarm) {
    MediaWindow window;
    CloseMediaWindow(window);
    {
        QWidget player;
        player.show();
        window = &player;
        CloseMediaWindow(window);
        EXPECT_FALSE(player.isVisible());
    }
    // Once the player leaves scope, window reads null, and the close after that finds nothing to
    // act on.
    EXPECT_TRUE(window.isNull());
    CloseMediaWindow(window);
}

}  // namespace
}  // namespace ovelle
