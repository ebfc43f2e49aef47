// Pictures, sounds and videos in the activities: the modeless picture window of picture
// questions, clips played to their end (on fake players and the virtual clock), the typed
// answer closed to typing meanwhile, and Done during a clip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/CplTestDlg.h"
#include "activities/DueFactsDlg.h"
#include "activities/LearnDlg.h"
#include "activities/ReviewDlg.h"
#include "media/PictureDlg.h"
#include "media/PlaybackWindow.h"
#include "memory/SpacedReview.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "tests/activities/ActivityTest.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/media/FakePlayers.h"
#include "tests/support/media/PictureWindows.h"

namespace ovelle {
namespace {

using test::FactTexts;

using test::PictureWindows;

std::string Where(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

bool TypingClosed(Dialog& d, int id) {
    auto* box = qobject_cast<QPlainTextEdit*>(d.Control(id));
    return box == nullptr || box->isReadOnly();
}

// Runs `action` inside the wait for each clip, once the clip has started: a zero timer posted
// when the playback window shows is handled by the wait's event loop.
class DuringClips : public QObject {
public:
    explicit DuringClips(std::function<void()> action) : m_action(std::move(action)) {
        qApp->installEventFilter(this);
    }
    ~DuringClips() override { qApp->removeEventFilter(this); }
    int Runs() const { return m_runs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && dynamic_cast<PlaybackWindow*>(watched)) {
            QTimer::singleShot(0, this, [this] {
                ++m_runs;
                m_action();
            });
        }
        return false;
    }

private:
    std::function<void()> m_action;
    int m_runs = 0;
};

// Every window and message an activity opens, each with whether a clip was playing as it
// opened; each window is closed again at once and each message answered OK.
class OpeningWatch : public QObject, public DialogService {
public:
    OpeningWatch(const test::FakePlayers& players, const QWidget& screen)
        : m_players(players), m_screen(screen), m_before(Svc()) {
        Services watched = m_before;
        watched.dialogs = this;
        InstallServices(watched);
        qApp->installEventFilter(this);
    }
    ~OpeningWatch() override {
        qApp->removeEventFilter(this);
        InstallServices(m_before);
    }
    struct Opening {
        std::string what;
        bool clipPlaying;
    };
    const std::vector<Opening>& Openings() const { return m_openings; }

    MsgAnswer Message(const std::string& text, MsgButtons, MsgIcon) override {
        m_openings.push_back({text, Playing()});
        return MsgAnswer::Ok;
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
        return m_before.dialogs->ChooseFile(request);
    }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) override {
        return m_before.dialogs->ChooseColor(initial);
    }
    std::optional<LogFont> ChooseFont(const LogFont& initial) override {
        return m_before.dialogs->ChooseFont(initial);
    }
    void SetWaitCursor(bool) override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow() && dialog != &m_screen &&
            !dynamic_cast<PlaybackWindow*>(watched)) {
            m_openings.push_back({dialog->metaObject()->className(), Playing()});
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        return false;
    }

private:
    bool Playing() const { return m_players.Last() && m_players.Last()->isVisible(); }

    const test::FakePlayers& m_players;
    const QWidget& m_screen;
    Services m_before;
    std::vector<Opening> m_openings;
};

class ActivityMediaTest : public test::ActivityTest {
protected:
    void MakePicture(const std::string& name) { test::WriteSmallBitmap(dir.File(name)); }
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& play : players.Plays()) {
            out.push_back(play.name);
        }
        return out;
    }

    test::FakePlayers players{clock};
};

TEST_F(ActivityMediaTest, PictureQuestionsShareOneModelessWindowThatATextQuestionCloses) {
    MakePicture("dog.bmp");
    MakePicture("cat.BMP");
    UseChapter({{"dog.bmp", "Dog", ""}, {"cat.BMP", "Cat", ""}, {"What barks?", "Dog", ""}});
    QPointer<CPictureDlg> first;
    Step([](Dialog& d) { Press(d, CLearnDlg::kNext); });
    Step([&first](Dialog& d) {
        const auto windows = PictureWindows();
        ASSERT_EQ(windows.size(), 1u);
        first = windows[0];
        EXPECT_EQ(first->m_path.shown, theBook.m_mediaDir + "dog.bmp");
        EXPECT_FALSE(first->Control(IDOK)->isVisible()) << "the modeless form has no Done";
        EXPECT_FALSE(first->m_noLargeView);
        EXPECT_EQ(first->parentWidget(), &d);
        Press(d, CLearnDlg::kNext);
    });
    Step([&first](Dialog& d) {
        ASSERT_EQ(PictureWindows().size(), 1u);
        EXPECT_EQ(PictureWindows()[0], first.data()) << "the window is reused";
        EXPECT_EQ(first->m_path.shown, theBook.m_mediaDir + "cat.BMP");
        Press(d, CLearnDlg::kNext);
    });
    Step([&first](Dialog& d) {
        EXPECT_TRUE(first.isNull()) << "a text question closes the picture window";
        EXPECT_TRUE(PictureWindows().empty());
        Press(d, CLearnDlg::kPrevious);
    });
    Step([](Dialog& d) {
        EXPECT_EQ(PictureWindows().size(), 1u);
        Press(d, CLearnDlg::kDone);
    });
    CLearnDlg dlg(nullptr);
    Run(dlg);
    EXPECT_TRUE(PictureWindows().empty()) << "Done closes the picture window";
    EXPECT_TRUE(players.Plays().empty());
}

TEST_F(ActivityMediaTest, ReviewsPictureWindowNeverOpensTheLargeView) {
    MakePicture("dog.bmp");
    UseChapter({{"dog.bmp", "Dog", ""}, {"Q2", "A2", ""}});
    // One step: Review lets the screen take waiting clicks while it shows a fact, so a queued
    // step could otherwise run in the middle of it.
    Step([](Dialog& d) {
        Press(d, CReviewDlg::kNext);
        ASSERT_EQ(PictureWindows().size(), 1u);
        EXPECT_TRUE(PictureWindows()[0]->m_noLargeView);
        EXPECT_EQ(Text(d, CReviewDlg::kAnswer), "Dog");
        Press(d, CReviewDlg::kNext);
        EXPECT_TRUE(PictureWindows().empty()) << "a text question closes the picture window";
        Press(d, CReviewDlg::kDone);
    });
    CReviewDlg dlg(nullptr);
    Run(dlg);
}

TEST_F(ActivityMediaTest, ASoundQuestionAndASoundAnswerPlayOneAfterTheOther) {
    MakeMediaFile("sound.wav");
    MakeMediaFile("reply.WAV");
    players.SetLength("sound.wav", 700);
    players.SetLength("reply.WAV", 300);
    UseChapter({{"sound.wav", "reply.WAV", ""}});
    CLearnDlg dlg(nullptr);
    std::vector<bool> closedToTyping;
    DuringClips during([&] { closedToTyping.push_back(TypingClosed(dlg, CLearnDlg::kTyped)); });
    Step([this](Dialog& d) {
        RestartElapsed();
        Press(d, CLearnDlg::kNext);
        EXPECT_EQ(Played(), (std::vector<std::string>{"sound.wav", "reply.WAV"}));
        ASSERT_EQ(players.Plays().size(), 2u);
        EXPECT_GE(players.Plays()[1].start - players.Plays()[0].start, 700);
        EXPECT_GE(Elapsed(), 1000);
        EXPECT_FALSE(TypingClosed(d, CLearnDlg::kTyped)) << "typing again after the clips";
        Press(d, CLearnDlg::kDone);
    });
    Run(dlg);
    EXPECT_EQ(closedToTyping, (std::vector<bool>{true, true}));
}

// Spaced review shows a due fact as Learn does, but the answer only once it is asked for: the
// picture question in the screen's picture window, the sound question played at once, the
// sound answer when the answer is shown, after which the keyboard is back on the rating.
TEST_F(ActivityMediaTest, SpacedReviewShowsPicturesAndPlaysTheSoundAnswerOnlyWhenShown) {
    MakePicture("dog.bmp");
    MakeMediaFile("sound.wav");
    MakeMediaFile("reply.WAV");
    UseChapter({{"dog.bmp", "Dog", ""}, {"sound.wav", "reply.WAV", ""}});
    theBook.m_fileName = dir.File("media.sdz");
    memory::OpenReport report;
    const std::unique_ptr<memory::SpacedReview> review =
        memory::SpacedReview::Open(theBook.m_fileName, theBook, report);
    review->SetIncluded(0, true);
    CDueFactsDlg dlg(nullptr, *review);
    std::vector<bool> closedToTyping;
    DuringClips during([&] { closedToTyping.push_back(TypingClosed(dlg, CDueFactsDlg::kTyped)); });
    Step([this](Dialog& d) {
        ASSERT_EQ(PictureWindows().size(), 1u);
        EXPECT_EQ(PictureWindows()[0]->parentWidget(), &d);
        EXPECT_TRUE(players.Plays().empty());
        Type(d, CDueFactsDlg::kTyped, "Dog");
        Press(d, CDueFactsDlg::kShowAnswer);
        EXPECT_TRUE(players.Plays().empty()) << "a text answer plays nothing";
        PressKey(d, Qt::Key_Return);
    });
    Step([this](Dialog& d) {
        EXPECT_TRUE(PictureWindows().empty()) << "a sound question closes the picture window";
        EXPECT_EQ(Played(), std::vector<std::string>{"sound.wav"}) << "the answer waits";
        Press(d, CDueFactsDlg::kShowAnswer);
        EXPECT_EQ(Played(), (std::vector<std::string>{"sound.wav", "reply.WAV"}));
        EXPECT_TRUE(TypingClosed(d, CDueFactsDlg::kTyped)) << "the rating is being chosen";
        EXPECT_EQ(d.focusWidget(), d.Control(CDueFactsDlg::kGood));
        PressKey(d, Qt::Key_Return);
    });
    Step([](Dialog& d) { Press(d, CDueFactsDlg::kDone); });
    Run(dlg);
    EXPECT_EQ(closedToTyping, (std::vector<bool>{true, true}));
    EXPECT_EQ(review->Memory({0, 1})->lastRating, memory::Rating::Good);
}

TEST_F(ActivityMediaTest, AnswerFirstPlaysTheSoundAnswerAndAsksForTheQuestion) {
    MakeMediaFile("hello.wav");
    UseChapter({{"Greeting", "hello.wav", ""}, {"Q2", "A2", ""}});
    CCplTestDlg dlg(nullptr);
    std::vector<bool> closedToTyping;
    DuringClips during([&] { closedToTyping.push_back(TypingClosed(dlg, CCplTestDlg::kTyped)); });
    Step([](Dialog& d) {
        Press(d, CCplTestDlg::kAnswerFirst);
        Press(d, CCplTestDlg::kNext);
    });
    Step([this](Dialog& d) {
        EXPECT_EQ(Played(), std::vector<std::string>{"hello.wav"});
        EXPECT_EQ(Text(d, CCplTestDlg::kQuestion), "hello.wav");
        Type(d, CCplTestDlg::kTyped, "Greeting");
        Press(d, CCplTestDlg::kNext);
    });
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CCplTestDlg::kQuestion), "A2");
        EXPECT_EQ(Text(d, CCplTestDlg::kMastered), "1");
        Press(d, CCplTestDlg::kDone);
    });
    Run(dlg);
    EXPECT_EQ(closedToTyping, std::vector<bool>{true});
}

TEST_F(ActivityMediaTest, DoneInsideAClipEndsItAtOnce) {
    MakeMediaFile("long.avi");
    players.SetLength("long.avi", 60'000);
    UseChapter({{"long.avi", "Film", ""}, {"Q2", "A2", ""}});
    CCplTestDlg dlg(nullptr);
    DuringClips during([&dlg] { test::ScreenTest::Press(dlg, CCplTestDlg::kDone); });
    Step([this](Dialog& d) {
        RestartElapsed();
        Press(d, CCplTestDlg::kNext);
    });
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(during.Runs(), 1);
    EXPECT_LT(Elapsed(), 60'000);
    EXPECT_TRUE(players.Last() == nullptr || !players.Last()->isVisible())
        << "the playback window was closed";
    EXPECT_EQ(Played(), std::vector<std::string>{"long.avi"});
    EXPECT_EQ(Text(dlg, CCplTestDlg::kQuestion), "long.avi");
}

TEST_F(ActivityMediaTest, ReviewWaitsForTheClipAndThenItsReadingTime) {
    MakeMediaFile("bark.wav");
    players.SetLength("bark.wav", 1400);
    UseChapter({{"bark.wav", "Dog", ""}});
    Step([this](Dialog& d) {
        dialogs.ExpectMessage("This is the last fact!");
        RestartElapsed();
        Press(d, CReviewDlg::kPlay);
        // The clip, then the question's 2.5 s (8 characters are under the minimum), then the
        // answer's 2.5 s.
        EXPECT_EQ(Elapsed(), 1400 + 2500 + 2500);
        Press(d, CReviewDlg::kDone);
    });
    CReviewDlg dlg(nullptr);
    Run(dlg);
}

// A Next that Review takes while it shows a sound question moves on; the rest of that showing
// works on the new fact, so the skipped fact's sound never plays over the fact after it.
TEST_F(ActivityMediaTest, AQuickNextInReviewNeverPlaysTheSkippedFactsSound) {
    MakeMediaFile("bark.wav");
    players.SetLength("bark.wav", 1400);
    UseChapter({{"bark.wav", "Dog", ""}, {"What meows?", "Cat", ""}});
    Step([](Dialog& d) {
        // Review lets the screen take waiting clicks at every step of a fact: the first
        // chance (with the boxes still empty) queues the second Next for the next chance,
        // which comes once the sound question's name is in its box.
        QTimer::singleShot(
            0, &d, [&d] { QTimer::singleShot(0, &d, [&d] { Press(d, CReviewDlg::kNext); }); });
        Press(d, CReviewDlg::kNext);
        EXPECT_EQ(Text(d, CReviewDlg::kQuestion), "What meows?");
        EXPECT_EQ(Text(d, CReviewDlg::kAnswer), "Cat");
        Press(d, CReviewDlg::kDone);
    });
    CReviewDlg dlg(nullptr);
    Run(dlg);
    EXPECT_EQ(Played(), std::vector<std::string>{}) << "bark.wav was skipped before it played";
}

TEST_F(ActivityMediaTest, APictureExampleOpensTheModalPictureWindow) {
    MakePicture("map.bmp");
    UseChapter({{"Capital of France?", "Paris", "map.bmp"}});
    Step([](Dialog& d) { Press(d, CReviewDlg::kNext); });
    Step([](Dialog& d) { Press(d, CReviewDlg::kExample); });
    Then([](Dialog& picture) {
        auto* window = qobject_cast<CPictureDlg*>(&picture);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->m_path.shown, theBook.m_mediaDir + "map.bmp");
        EXPECT_TRUE(window->m_noLargeView) << "Review never opens the large view";
        Press(picture, IDOK);
    });
    Step([](Dialog& d) { Press(d, CReviewDlg::kDone); });
    CReviewDlg dlg(nullptr);
    Run(dlg);
    EXPECT_TRUE(players.Plays().empty());
}

// The picture question's window opens at the top of the desktop, over the question; the boxes
// the learner reads the answer in or types it into stay below it, on every screen and at any
// scale (this test also runs at QT_SCALE_FACTOR=2). A clip played meanwhile (the fact's
// example sound) opens its playback window where it covers neither the picture nor those boxes.
TEST_F(ActivityMediaTest, PictureWindowLeavesTheAnswerBoxesInView) {
    struct Row {
        const char* screen;
        std::function<std::unique_ptr<Dialog>()> make;
        int next;
        std::vector<int> boxes;
    };
    const std::vector<Row> rows = {
        {"Learn",
         [] { return std::make_unique<CLearnDlg>(nullptr); },
         CLearnDlg::kNext,
         {CLearnDlg::kAnswer, CLearnDlg::kTyped}},
        {"CPL Test",
         [] { return std::make_unique<CCplTestDlg>(nullptr); },
         CCplTestDlg::kNext,
         {CCplTestDlg::kTyped}},
        {"Review",
         [] { return std::make_unique<CReviewDlg>(nullptr); },
         CReviewDlg::kNext,
         {CReviewDlg::kAnswer}},
    };
    MakePicture("dog.bmp");
    MakeMediaFile("bark.wav");
    players.SetLength("bark.wav", 5000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        UseChapter({{"dog.bmp", "Dog", "bark.wav"}, {"Q2", "A2", ""}});
        int checked = 0;
        const auto onDesktop = [](const QWidget* box) {
            return QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
        };
        const auto check = [&](Dialog& d) {
            const auto windows = PictureWindows();
            ASSERT_EQ(windows.size(), 1u);
            const QRect picture = windows[0]->frameGeometry();
            for (const int id : row.boxes) {
                const QRect box = onDesktop(d.Control(id));
                EXPECT_FALSE(box.intersects(picture))
                    << "box " << id << " at " << box.y() << ".." << box.bottom()
                    << ", picture window down to " << picture.bottom();
                ++checked;
            }
        };
        const auto checkClip = [&](Dialog& d) {
            const auto windows = PictureWindows();
            ASSERT_EQ(windows.size(), 1u) << "the picture stays while the clip plays";
            ASSERT_NE(players.Last(), nullptr);
            const QRect clip = players.Last()->frameGeometry();
            const QRect picture = windows[0]->frameGeometry();
            const std::string where = "playback window " + Where(clip) + ", picture window " +
                                      Where(picture) + ", screen " + Where(d.frameGeometry());
            EXPECT_FALSE(clip.intersects(picture)) << where;
            for (const int id : row.boxes) {
                const QRect box = onDesktop(d.Control(id));
                EXPECT_FALSE(clip.intersects(box)) << where << ", box " << id << " " << Where(box);
            }
            const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(desktop.contains(clip)) << where << ", desktop " << Where(desktop);
            ++checked;
        };
        Step([&](Dialog& d) { Press(d, row.next); });
        Step([&](Dialog& d) { check(d); });
        Step([](Dialog& d) { Press(d, CActivityDlg::kExample); });
        Then([&](Dialog& d) { checkClip(d); });
        Step([](Dialog& d) { Press(d, IDOK); });
        const std::unique_ptr<Dialog> dlg = row.make();
        Run(*dlg);
        EXPECT_EQ(checked, static_cast<int>(row.boxes.size()) + 1);
    }
}

// The keyboard stays where the learner types: a picture question's window and a clip's
// playback window open without taking it, and it is back in the typed answer afterwards.
TEST_F(ActivityMediaTest, TheTypedAnswerKeepsTheKeyboardThroughPicturesAndClips) {
    MakePicture("dog.bmp");
    MakeMediaFile("bark.wav");
    players.SetLength("bark.wav", 500);
    UseChapter({{"dog.bmp", "Dog", ""}, {"bark.wav", "Dog", ""}, {"Q3", "A3", ""}});
    CLearnDlg dlg(nullptr);
    std::vector<bool> typedHadKeyboard;
    DuringClips during([&] {
        typedHadKeyboard.push_back(QApplication::focusWidget() == dlg.Control(CLearnDlg::kTyped));
    });
    Step([](Dialog& d) { Press(d, CLearnDlg::kNext); });
    Step([](Dialog& d) {
        ASSERT_EQ(PictureWindows().size(), 1u);
        EXPECT_EQ(QApplication::activeWindow(), &d) << "the picture took the keyboard";
        EXPECT_EQ(QApplication::focusWidget(), d.Control(CLearnDlg::kTyped));
        Press(d, CLearnDlg::kNext);
    });
    Step([this](Dialog& d) {
        EXPECT_EQ(Played(), std::vector<std::string>{"bark.wav"});
        // The window system hands over activation in its own time: at most a moment.
        EXPECT_TRUE(QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }, 2000))
            << "the playback window kept the keyboard";
        EXPECT_EQ(QApplication::focusWidget(), d.Control(CLearnDlg::kTyped));
        Press(d, CLearnDlg::kDone);
    });
    Run(dlg);
    EXPECT_EQ(typedHadKeyboard, std::vector<bool>{true}) << "while the clip played";
}

// The buttons every activity has stop a playing clip before they open anything: no journal,
// help, fact editor, example or message comes up over a sound still playing.
TEST_F(ActivityMediaTest, TheCommonButtonsStopTheClipBeforeTheyOpenAnything) {
    struct Row {
        const char* button;
        int id;
    };
    const Row rows[] = {
        {"Journal", CLearnDlg::kJournal},   {"Help", CLearnDlg::kHelp},
        {"Edit", CLearnDlg::kEdit},         {"Example", CLearnDlg::kExample},
        {"Previous", CLearnDlg::kPrevious},
    };
    MakeMediaFile("long.wav");
    players.SetLength("long.wav", 60'000);
    MakePicture("example.bmp");
    UseChapter({{"long.wav", "A long sound", "example.bmp"}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        CLearnDlg dlg(nullptr);
        OpeningWatch watch(players, dlg);
        DuringClips during([&dlg, &row] {
            test::ScreenTest::Press(dlg, row.id);
            test::ScreenTest::Press(dlg, CLearnDlg::kDone);
        });
        Step([](Dialog& d) { Press(d, CLearnDlg::kNext); });
        Run(dlg);
        EXPECT_EQ(during.Runs(), 1);
        ASSERT_EQ(watch.Openings().size(), 1u);
        EXPECT_FALSE(watch.Openings()[0].clipPlaying)
            << watch.Openings()[0].what << " opened while the clip played";
    }
}

}  // namespace
}  // namespace ovelle
