/*
 * Drives PlayMedia through a small host dialog and through bare MediaHost values, with fake
 * players running on the test clock, to check what it refuses, how long it waits and what it
 * leaves behind. HostDlg builds a MediaHost on each button press, with itself as the screen, its
 * own m_mciWnd as the player window slot and, when locked, its typed edit as the box to lock. OnOK
 * closes that window before the dialog ends. Each test queues steps with Then before Run; a later
 * step runs while an earlier step's Press is still waiting inside PlayMedia, which is how tests
 * act in the middle of a clip. The fixture writes a media folder of small files and sets the
 * lengths the fake players report.
 */
#include "media/PlayMedia.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/PictureDlg.h"
#include "media/core/MediaPath.h"
#include "platform/qt/Looks.h"
#include "tests/support/media/FakePlayers.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

// Control ids of the host template; kTyped is the edit whose read-only state the locking tests
// read back.
enum : int { kPlayFirst = 101, kPlaySecond = 102, kPlayDoomed = 103, kTyped = 1031 };

// Each row gives id, kind, caption, then position and size; IDOK as DefButton makes Done the
// default, and pressing it runs OnOK.
constexpr ControlSpec kHostControls[] = {
    {kTyped, Ctl::Edit, "", 8, 8, 150, 12},
    {kPlayFirst, Ctl::Button, "First", 8, 30, 50, 14},
    {kPlaySecond, Ctl::Button, "Second", 60, 30, 50, 14},
    {kPlayDoomed, Ctl::Button, "Doomed", 112, 30, 50, 14},
    {IDOK, Ctl::DefButton, "&Done", 164, 30, 50, 14},
};
// A 220 by 50 dialog holding the five controls above.
constexpr DialogTemplate kHostTemplate{220, 50, kHostControls};

// Whether a host locks its typed answer while a clip plays, as Learn and CPL Test do.
enum class Typing { Free, Locked };

// A screen that plays what its two buttons name, as the fact editor and the activities do.
class HostDlg : public Dialog {
public:
    // The two names are copied into the click lambdas, so each button plays the same file for the
    // whole life of the dialog.
    HostDlg(Typing typing, std::string dir, std::string first, std::string second)
        : Dialog(nullptr, kHostTemplate), m_typing(typing), m_dir(std::move(dir)) {
        OnClicked(kPlayFirst, [this, first] { Play(first); });
        OnClicked(kPlaySecond, [this, second] { Play(second); });
    }
    // A fresh MediaHost is built per call, but mciWnd points at the same member each time, which
    // is how a second play finds the first clip's window and closes it.
    void Play(const std::string& name) {
        MediaHost host;
        host.screen = this;
        host.mciWnd = &m_mciWnd;
        // A locked host hands over the edit, so PlayMedia can make it read-only for the clip and
        // restore it afterwards; a free host passes null and the edit is left alone.
        host.lockWhilePlaying = m_typing == Typing::Locked ? Control(kTyped) : nullptr;
        PlayMedia(MakeMediaPath(m_dir, name), host);
    }
    // The window stays open after a clip ends, so the dialog must close it itself before ending.
    void OnOK() override {
        CloseMediaWindow(m_mciWnd);
        EndDialog(IDOK);
    }
    // Relies on kTyped having been created as a QLineEdit; for any other widget the cast yields
    // null.
    bool TypedReadOnly() { return qobject_cast<QLineEdit*>(Control(kTyped))->isReadOnly(); }

    // Public so that tests can inspect the window PlayMedia left behind.
    MediaWindow m_mciWnd;

private:
    Typing m_typing;
    std::string m_dir;
};

// A 2 by 1 picture of 24 bits, a red and a blue pixel.
std::vector<std::uint8_t> TinyBitmap() {
    std::vector<std::uint8_t> bytes = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0,
                                       0,   40,  0,  0, 0, 2, 0, 0, 0, 1, 0,  0, 0,
                                       1,   0,   24, 0, 0, 0, 0, 0, 8, 0, 0,  0};
    // Zero-fills the rest of the header up to 54 bytes so that the pixel bytes follow it directly.
    bytes.resize(54, 0);
    const std::uint8_t pixels[] = {0, 0, 255, 255, 0, 0, 0, 0};
    bytes.insert(bytes.end(), std::begin(pixels), std::end(pixels));
    return bytes;
}

// Builds the full can't-open message for a path; the tests compare it whole, so any change to
// PlayMedia's wording must be mirrored here.
std::string CannotOpen(const std::string& path) {
    return "I cannot open the file:\n\n" + path +
           "\n\nAre you using the correct directory? All multimedia files must be in the same "
           "directory. You can change the default directory at any time using the Options "
           "button.";
}

class PlayMediaTest : public test::ScreenTest {
protected:
    // Every file except Tiny.BMP holds three placeholder bytes; outside.wav sits one level above
    // the media folder, so that relative and linked paths reaching it can be refused.
    PlayMediaTest() {
        mediaDir = dir.Path() + "/media/";
        std::filesystem::create_directory(mediaDir);
        for (const char* name : {"BARK.WAV", "meow.wav", "clip.avi", "notes.txt"}) {
            test::WriteAllBytes(mediaDir + name, {1, 2, 3});
        }
        test::WriteAllBytes(dir.Path() + "/outside.wav", {1, 2, 3});
        test::WriteAllBytes(mediaDir + "Tiny.BMP", TinyBitmap());
        // Lengths in milliseconds that the fake players run for; other files use
        // FakePlayers::kDefaultMs, as the check after the video press shows.
        players.SetLength("BARK.WAV", 1400);
        players.SetLength("meow.wav", 500);
    }

    // Queues every step before Run, so the steps are taken in order once the host's modal loop
    // starts; returns Run's result.
    int RunHost(HostDlg& host, const std::vector<std::function<void(Dialog&)>>& steps) {
        for (const auto& step : steps) {
            Then(step);
        }
        return Run(host);
    }
    // Valid only for the dialog a step receives while a HostDlg is on top; a step that sees
    // another dialog must not use it.
    static HostDlg& Host(Dialog& d) { return static_cast<HostDlg&>(d); }

    // Built on the fixture's clock, so the length of a play advances clock.TickMs() rather than
    // real time.
    test::FakePlayers players{clock};
    std::string mediaDir;
};

// Each case expects either one exact message or, for an empty message, none at all; in every case
// no player window is made and nothing plays.
TEST_F(PlayMediaTest, NothingPlaysWithoutAReadableFile) {
    const std::string pipe = mediaDir + "pipe.wav";
    // A named pipe is a path that exists but is not a regular file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // With a writer, a plain open for reading would succeed; without one it would hang.
    const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    // The writer is held open until the end of the test so the pipe has a writer for every case.
    ASSERT_GE(writer, 0);
    // A symlink inside the media folder whose target lies outside it; it must be refused even
    // though its target is readable.
    ASSERT_EQ(symlink("../outside.wav", (mediaDir + "leave.wav").c_str()), 0);
    struct Case {
        MediaPath path;
        std::string message;  // empty: none
    };
    // The cases cover an empty selection, the folder itself, a missing file, both slash styles of
    // a parent-directory escape, a link, a pipe, a device and a readable file of no playable kind.
    const Case cases[] = {
        {MakeMediaPath("", ""), "You must first select a file!"},
        {MakeMediaPath(mediaDir, ""), CannotOpen(mediaDir)},  // the directory itself
        {MakeMediaPath(mediaDir, "missing.wav"), CannotOpen(mediaDir + "missing.wav")},
        {MakeMediaPath(mediaDir, "../outside.wav"), CannotOpen(mediaDir + "../outside.wav")},
        {MakeMediaPath(mediaDir, "..\\outside.wav"), CannotOpen(mediaDir + "..\\outside.wav")},
        // A link inside the folder to the file outside it.
        {MakeMediaPath(mediaDir, "leave.wav"), CannotOpen(mediaDir + "leave.wav")},
        {MakeMediaPath(mediaDir, "pipe.wav"), CannotOpen(pipe)},
        {MediaPath{"/dev/null", "/dev/null"}, CannotOpen("/dev/null")},
        {MakeMediaPath(mediaDir, "notes.txt"), ""},  // readable, of no kind that plays
    };
    for (const Case& k : cases) {
        // shown is the path text the message reports; tracing it labels each failure with its
        // case.
        SCOPED_TRACE(k.path.shown);
        if (!k.message.empty()) {
            dialogs.ExpectMessage(k.message);
        }
        MediaWindow window;
        MediaHost host;
        host.mciWnd = &window;
        PlayMedia(k.path, host);
        // Checked per case, so a case that refuses silently, or shows the wrong text, is caught at
        // that case.
        EXPECT_TRUE(dialogs.AllUsed());
        // window is fresh for every case; staying null means PlayMedia never made a player window.
        EXPECT_TRUE(window.isNull());
    }
    // Checked after all the cases: none of them, notes.txt included, started a fake player.
    EXPECT_TRUE(players.Plays().empty());
    close(writer);
}

TEST_F(PlayMediaTest, ASoundPlaysToItsEndInAWindowOfTheScreen) {
    HostDlg host(Typing::Free, mediaDir, "BARK.WAV", "clip.avi");
    RunHost(host, {[&](Dialog& d) {
                Press(d, kPlayFirst);  // returns when the clip is over
                ASSERT_EQ(players.Plays().size(), 1u);
                const auto& play = players.Plays()[0];
                EXPECT_EQ(play.file, mediaDir + "BARK.WAV");
                EXPECT_EQ(play.name, "BARK.WAV");
                // The player is parented to the dialog passed as host.screen.
                EXPECT_EQ(play.parent, &d);
                EXPECT_TRUE(play.topmost);
                const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
                const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
                // Centred across the primary screen's available area: with area.left 0, a width of
                // 1920 and a 400 wide window, left is 760.
                EXPECT_EQ(play.geometry.left(),
                          area.left() + area.width() / 2 - play.geometry.width() / 2);
                // Placed a title bar's height plus ten pixels below the top of the available area.
                EXPECT_EQ(play.geometry.top(), area.top() + caption + 10);
                // 1400 is the length set for BARK.WAV, so the wait lasted exactly one clip.
                EXPECT_EQ(clock.TickMs() - play.start, 1400);
                // The window stays open, stopped at its end, until the screen closes it.
                ASSERT_FALSE(Host(d).m_mciWnd.isNull());
                EXPECT_TRUE(Host(d).m_mciWnd->isVisible());

                Press(d, kPlaySecond);  // a video the same way; the sound's window closes first
                ASSERT_EQ(players.Plays().size(), 2u);
                EXPECT_EQ(players.Plays()[1].name, "clip.avi");
                // clip.avi has no length set, so the fake player's default applies.
                EXPECT_EQ(clock.TickMs() - players.Plays()[1].start, test::FakePlayers::kDefaultMs);
                Press(d, IDOK);
            }});
    // After Done, OnOK's CloseMediaWindow either deleted the window or hid it.
    EXPECT_TRUE(host.m_mciWnd.isNull() || !host.m_mciWnd->isVisible());
}

TEST_F(PlayMediaTest, ASecondPlayDuringTheFirstReplacesItAndEndsBothWaits) {
    HostDlg host(Typing::Free, mediaDir, "BARK.WAV", "meow.wav");
    QPointer<QWidget> firstWindow;
    // Stays 0 unless the inner step ran, which the last check of the test requires.
    std::int64_t secondEnd = 0;
    RunHost(host, {[&](Dialog& d) {
                       Press(d, kPlayFirst);
                       // The outer wait was over once the second sound ended, long before the
                       // 1400 ms of the first.
                       EXPECT_EQ(clock.TickMs(), secondEnd);
                       // The first play began before the second, so its elapsed time falls short
                       // of its own 1400 ms.
                       EXPECT_LT(clock.TickMs() - players.Plays()[0].start, 1400);
                       Press(d, IDOK);
                   },
                   [&](Dialog& d) {  // runs while the first sound plays
                       ASSERT_EQ(players.Plays().size(), 1u);
                       // Held as a QPointer so the check below still works if the second play
                       // deletes the window.
                       firstWindow = Host(d).m_mciWnd;
                       Press(d, kPlaySecond);
                       ASSERT_EQ(players.Plays().size(), 2u);
                       // The nested Press waited the full 500 ms of meow.wav.
                       EXPECT_EQ(clock.TickMs() - players.Plays()[1].start, 500);
                       secondEnd = clock.TickMs();
                       EXPECT_TRUE(firstWindow.isNull() || !firstWindow->isVisible());
                   }});
    EXPECT_NE(secondEnd, 0);
}

TEST_F(PlayMediaTest, ClosingTheWindowEndsTheWaitAtOnce) {
    // Long enough that only the user's close, and not the clip's end, can end the wait.
    players.SetLength("BARK.WAV", 60'000);
    HostDlg host(Typing::Locked, mediaDir, "BARK.WAV", "");
    std::int64_t closedAt = 0;
    RunHost(host, {[&](Dialog& d) {
                       Press(d, kPlayFirst);
                       // No clock time passed after the close, so the wait ended at the close
                       // rather than after 60 seconds.
                       EXPECT_EQ(clock.TickMs(), closedAt);
                       EXPECT_TRUE(Host(d).m_mciWnd.isNull() || !Host(d).m_mciWnd->isVisible());
                       // The lock is lifted even when the user ends the clip.
                       EXPECT_FALSE(Host(d).TypedReadOnly());
                       CloseMediaWindow(Host(d).m_mciWnd);  // does no harm now
                       Press(d, IDOK);
                   },
                   [&](Dialog&) {
                       ASSERT_NE(players.Last(), nullptr);
                       closedAt = clock.TickMs();
                       // Simulates the user closing the player window while PlayMedia is waiting.
                       players.Last()->CloseByUser();
                   }});
}

TEST_F(PlayMediaTest, APlayerErrorIsShownAndEndsTheWait) {
    // The next play fails with this text, which must be shown to the user word for word.
    players.FailNext("Could not determine type of stream.");
    HostDlg host(Typing::Locked, mediaDir, "BARK.WAV", "");
    RunHost(host, {[&](Dialog& d) {
                dialogs.ExpectMessage("Could not determine type of stream.");
                Press(d, kPlayFirst);
                EXPECT_TRUE(dialogs.AllUsed());
                ASSERT_EQ(players.Plays().size(), 1u);
                // The wait ended before BARK.WAV's full 1400 ms.
                EXPECT_LT(clock.TickMs() - players.Plays()[0].start, 1400);
                EXPECT_FALSE(Host(d).TypedReadOnly());
                Press(d, IDOK);
            }});
}

TEST_F(PlayMediaTest, AWindowThatCannotBeMadeIsReportedAndFreesTheTypedAnswer) {
    HostDlg host(Typing::Locked, mediaDir, "BARK.WAV", "meow.wav");
    RunHost(
        host, {[&](Dialog& d) {
            // Plays meow.wav first, so that the failing play has an open window to close.
            Press(d, kPlaySecond);
            QPointer<QWidget> earlier = Host(d).m_mciWnd;
            ASSERT_FALSE(earlier.isNull());
            // The next player window cannot be created.
            players.RefuseNext();
            dialogs.ExpectMessage("There is a problem with the multimedia file:\n\n" + mediaDir +
                                  "BARK.WAV\n\nI cannot determine what is wrong with the file.");
            Press(d, kPlayFirst);
            EXPECT_TRUE(dialogs.AllUsed());
            EXPECT_TRUE(earlier.isNull() || !earlier->isVisible());  // closed before the attempt
            EXPECT_FALSE(Host(d).TypedReadOnly());
            Press(d, IDOK);
        }});
}

// A host that asks for it (Learn, CPL Test) has its typed answer kept from taking keystrokes
// while a clip plays, and grey as every read-only box is.
TEST_F(PlayMediaTest, TheTypedAnswerIsReadOnlyWhileAClipPlaysWhenTheHostLocksIt) {
    struct Case {
        Typing typing;
        bool locked;
    };
    const Case cases[] = {{Typing::Free, false}, {Typing::Locked, true}};
    for (const Case& k : cases) {
        // Cast to int so that the trace can print the enum.
        SCOPED_TRACE(static_cast<int>(k.typing));
        HostDlg host(k.typing, mediaDir, "BARK.WAV", "");
        // Each flag starts at the opposite of its expected value, so a step that never runs fails
        // both checks.
        bool lockedDuring = !k.locked;
        bool greyDuring = !k.locked;
        RunHost(host, {[&](Dialog& d) {
                           Press(d, kPlayFirst);
                           EXPECT_FALSE(Host(d).TypedReadOnly());
                           Type(d, kTyped, "typed after");
                           Press(d, IDOK);
                       },
                       [&](Dialog& d) {
                           lockedDuring = Host(d).TypedReadOnly();
                           greyDuring =
                               d.Control(kTyped)->palette().color(QPalette::Base) == GreyColor();
                       }});
        EXPECT_EQ(lockedDuring, k.locked);
        EXPECT_EQ(greyDuring, k.locked);
        ASSERT_FALSE(players.Plays().empty());
        EXPECT_EQ(players.Plays().back().parent, &host);  // CPL Test's too: see PlayClip
    }
}

TEST_F(PlayMediaTest, ThePictureOfAPreviewIsModalAndAnActivitysStaysOpen) {
    HostDlg host(Typing::Free, mediaDir, "Tiny.BMP", "");
    bool pictureShown = false;
    RunHost(host, {[&](Dialog& d) { Press(d, kPlayFirst); },  // returns when it is closed
                   [&](Dialog& picture) {
                       // The second step receives the modal picture dialog, not the host; the cast
                       // yields null for anything else.
                       auto* shown = qobject_cast<CPictureDlg*>(&picture);
                       ASSERT_NE(shown, nullptr) << "no modal picture window on top";
                       EXPECT_EQ(shown->m_path.shown, mediaDir + "Tiny.BMP");
                       // TinyBitmap is two pixels wide, so the picture's rect is two across.
                       EXPECT_EQ(shown->DibRect().right - shown->DibRect().left, 2);
                       pictureShown = true;
                       Press(picture, IDOK);
                   },
                   [&](Dialog& d) {
                       // The third step runs only after the picture has closed, back on the host.
                       EXPECT_EQ(&d, &host);
                       Press(d, IDOK);
                   }});
    EXPECT_TRUE(pictureShown);

    // With pictureWnd set and no mciWnd, PlayMedia shows the picture without a modal wait,
    // returns, and stores the window in pictureWnd.
    for (LargeView largeView : {LargeView::Offered, LargeView::NotOffered}) {
        SCOPED_TRACE(static_cast<int>(largeView));
        QWidget screen;
        QPointer<CPictureDlg> pictureWnd;
        MediaHost activity;
        activity.largeView = largeView;
        activity.screen = &screen;
        activity.pictureWnd = &pictureWnd;
        PlayMedia(MakeMediaPath(mediaDir, "Tiny.BMP"), activity);
        ASSERT_FALSE(pictureWnd.isNull());
        EXPECT_TRUE(pictureWnd->isVisible());
        EXPECT_EQ(pictureWnd->parentWidget(), &screen);
        // m_noLargeView is set exactly when the large view is not offered.
        EXPECT_EQ(pictureWnd->m_noLargeView, largeView == LargeView::NotOffered);
        EXPECT_TRUE(pictureWnd->Control(IDOK)->isHidden());  // the modeless form has no Done
    }
    // Showing a picture never starts a player.
    EXPECT_TRUE(players.Plays().empty());
}

// A screen whose memory is scribbled over when it is deleted (and kept until the test ends),
// so that anything still reaching into it afterwards reads garbage and crashes.
class DoomedScreen : public QWidget {
public:
    // Paired with the sized delete below, so every DoomedScreen's storage passes through it.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p, std::size_t size) {
        // Fills the freed object with a fixed byte pattern, so any later read of its members gets
        // nonsense.
        std::memset(p, 0xA5, size);
        // Keeps the block allocated, so the pattern stays in place and no later allocation can
        // reuse it.
        Graveyard().push_back(p);
    }
    static std::vector<void*>& Graveyard() {
        static std::vector<void*> graves;
        return graves;
    }
    // Frees the kept blocks; called once the test that scribbles them is done.
    static void Bury() {
        for (void* p : Graveyard()) {
            ::operator delete(p);
        }
        Graveyard().clear();
    }

    // PlayMedia is handed pointers into these members, and they die with the screen.
    MediaWindow m_mciWnd;
    // A child of the screen, so deleting the screen destroys it too.
    QLineEdit m_typed{this};
};

TEST_F(PlayMediaTest, AScreenDestroyedDuringTheWaitIsNotTouchedAgain) {
    players.SetLength("BARK.WAV", 60'000);
    for (Typing typing : {Typing::Free, Typing::Locked}) {
        SCOPED_TRACE(static_cast<int>(typing));
        // The outer host only supplies a modal loop for the steps; its buttons are never pressed.
        HostDlg outer(Typing::Free, mediaDir, "", "");
        // Allocated with plain new so the second step can delete it in the middle of the wait.
        auto* doomed = new DoomedScreen;
        std::int64_t deletedAt = 0;
        bool returned = false;
        RunHost(outer, {[&](Dialog& d) {
                            MediaHost host;
                            host.screen = doomed;
                            host.mciWnd = &doomed->m_mciWnd;
                            host.lockWhilePlaying =
                                typing == Typing::Locked ? &doomed->m_typed : nullptr;
                            PlayMedia(MakeMediaPath(mediaDir, "BARK.WAV"), host);
                            returned = true;
                            // PlayMedia returned at the moment of deletion, not after 60 seconds.
                            EXPECT_EQ(clock.TickMs(), deletedAt);
                            Press(d, IDOK);
                        },
                        [&](Dialog&) {
                            ASSERT_NE(players.Last(), nullptr);
                            deletedAt = clock.TickMs();
                            // Ends the wait from inside it; PlayMedia must then return without
                            // touching doomed's members or its lock box.
                            delete doomed;
                        }});
        EXPECT_TRUE(returned);
        EXPECT_EQ(players.Last(), nullptr);  // its window went with it
    }
    // Only now are the scribbled blocks released.
    DoomedScreen::Bury();
}

}  // namespace
}  // namespace ovelle
