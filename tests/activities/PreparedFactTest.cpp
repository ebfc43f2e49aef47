// The next fact made ready while the learner reads (on fake players that prepare ahead and the
// virtual clock): nothing prepared is shown or played early, the key press uses what was
// prepared for the fact it brings, and what was prepared is dropped (its window gone) when
// another fact comes or the screen restarts. A picture whose file changed since it was read
// ahead is read again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <string>
#include <vector>

#include "activities/CplTestDlg.h"
#include "activities/LearnDlg.h"
#include "activities/ReviewDlg.h"
#include "media/PictureDlg.h"
#include "media/PlaybackWindow.h"
#include "tests/activities/ActivityTest.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/media/FakePlayers.h"
#include "tests/support/media/PictureWindows.h"

namespace ovelle {
namespace {

using test::PictureWindows;

using PlayList = std::vector<std::pair<std::string, bool>>;

class PreparedFactTest : public test::ActivityTest {
protected:
    PreparedFactTest() { players.PrepareAhead(true); }

    void MakeFacts(int count) {
        std::vector<test::FactTexts> facts;
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            test::WriteSmallBitmap(dir.File("p" + n + ".bmp"));
            MakeMediaFile("s" + n + ".wav");
            facts.push_back({"p" + n + ".bmp", "s" + n + ".wav", ""});
        }
        UseChapter(facts);
    }
    std::string File(const std::string& name) const { return theBook.m_mediaDir + name; }
    static const PreparedMedia& Prepared(Dialog& d) {
        return dynamic_cast<CActivityDlg&>(d).Prepared();
    }
    // The plays so far, each as name and whether it was made ahead.
    PlayList Plays() const {
        PlayList out;
        for (const auto& play : players.Plays()) {
            out.emplace_back(play.name, play.prepared);
        }
        return out;
    }

    test::FakePlayers players{clock};
};

TEST_F(PreparedFactTest, LearnPlaysWhatItPreparedAndNothingEarly) {
    MakeFacts(3);
    QPointer<PlaybackWindow> ahead;
    Step([&](Dialog& d) {
        // The opening texts: the first fact is ready, and nothing of it shows or plays.
        EXPECT_EQ(Prepared(d).ClipFile(), File("s1.wav"));
        EXPECT_EQ(Prepared(d).PictureFile(), File("p1.bmp"));
        ahead = Prepared(d).Clip();
        ASSERT_NE(ahead, nullptr);
        EXPECT_FALSE(ahead->isVisible());
        EXPECT_TRUE(PictureWindows().empty());
        EXPECT_TRUE(players.Plays().empty());
        Press(d, CLearnDlg::kNext);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}}));
        ASSERT_EQ(PictureWindows().size(), 1u);
        EXPECT_EQ(PictureWindows()[0]->m_path.shown, File("p1.bmp"));
        // The second fact is ready now, hidden, its picture not in the window.
        EXPECT_EQ(Prepared(d).ClipFile(), File("s2.wav"));
        EXPECT_EQ(Prepared(d).PictureFile(), File("p2.bmp"));
        ahead = Prepared(d).Clip();
        ASSERT_NE(ahead, nullptr);
        EXPECT_FALSE(ahead->isVisible());
        Press(d, CLearnDlg::kNext);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}, {"s2.wav", true}}));
        EXPECT_EQ(PictureWindows()[0]->m_path.shown, File("p2.bmp"));
        // Previous leaves the third fact unseen: what was made for it goes, the first fact
        // plays as asked for, and the second is made ready again.
        ahead = Prepared(d).Clip();
        ASSERT_NE(ahead, nullptr);
        Press(d, CLearnDlg::kPrevious);
    });
    Step([&](Dialog& d) {
        EXPECT_TRUE(ahead.isNull()) << "the third fact's window outlived its preparation";
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}, {"s2.wav", true}, {"s1.wav", false}}));
        EXPECT_EQ(Prepared(d).ClipFile(), File("s2.wav"));
        ahead = Prepared(d).Clip();
        Press(d, CLearnDlg::kRestart);
    });
    Step([&](Dialog& d) {
        EXPECT_TRUE(ahead.isNull()) << "Restart kept the second fact's window";
        EXPECT_EQ(Prepared(d).ClipFile(), File("s1.wav"));
        ahead = Prepared(d).Clip();
        Press(d, CLearnDlg::kDone);
    });
    CLearnDlg dlg(nullptr);
    Run(dlg);
    EXPECT_EQ(dlg.Prepared().Clip(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ahead.isNull()) << "Done kept a prepared window";
    EXPECT_EQ(players.Prepared(),
              (std::vector<std::string>{"s1.wav", "s2.wav", "s3.wav", "s2.wav", "s1.wav"}));
}

TEST_F(PreparedFactTest, APictureChangedAfterItWasReadAheadIsReadAgain) {
    MakeFacts(2);
    Step([](Dialog& d) { Press(d, CLearnDlg::kNext); });
    Step([&](Dialog& d) {
        ASSERT_EQ(Prepared(d).PictureFile(), File("p2.bmp"));
        // Replaced while the learner reads the first fact: 5 by 4 instead of 3 by 2.
        test::DibFields layout;
        layout.width = 5;
        layout.height = 4;
        layout.pixels.assign(16 * 4, 0x40);
        test::WriteAllBytes(dir.File("p2.bmp"), test::MakeBitmapFile(layout));
        Press(d, CLearnDlg::kNext);
    });
    Step([&](Dialog& d) {
        ASSERT_EQ(PictureWindows().size(), 1u);
        EXPECT_EQ(PictureWindows()[0]->m_path.shown, File("p2.bmp"));
        EXPECT_EQ(PictureWindows()[0]->DibRect().Width(), 5);
        EXPECT_EQ(PictureWindows()[0]->DibRect().Height(), 4);
        Press(d, CLearnDlg::kDone);
    });
    CLearnDlg dlg(nullptr);
    Run(dlg);
}

// CPL Test makes ready the fact a right answer leads to; a wrong answer brings the same fact
// back instead, and what was made for the other goes.
TEST_F(PreparedFactTest, CplTestDropsTheGuessAWrongAnswerProvesWrong) {
    MakeFacts(2);
    QPointer<PlaybackWindow> ahead;
    Step([&](Dialog& d) {
        EXPECT_EQ(Prepared(d).ClipFile(), "") << "CPL Test plays no answer of a question first";
        EXPECT_EQ(Prepared(d).PictureFile(), File("p1.bmp"));
        Press(d, CCplTestDlg::kNext);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Prepared(d).PictureFile(), File("p2.bmp"));
        Type(d, CCplTestDlg::kTyped, "wrong");
        Press(d, CCplTestDlg::kNext);  // wrong: the right answer is shown
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Prepared(d).PictureFile(), File("p2.bmp")) << "nothing moved yet";
        Press(d, CCplTestDlg::kNext);  // the shown answer taken: the first fact again
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(PictureWindows()[0]->m_path.shown, File("p1.bmp"));
        EXPECT_EQ(Prepared(d).PictureFile(), File("p2.bmp"));
        Press(d, CCplTestDlg::kDone);
    });
    CCplTestDlg dlg(nullptr);
    Run(dlg);
}

TEST_F(PreparedFactTest, CplTestAnswerFirstPreparesTheNextSoundAnswer) {
    MakeFacts(2);
    Step([&](Dialog& d) { Press(d, CCplTestDlg::kAnswerFirst); });
    Step([&](Dialog& d) {
        EXPECT_EQ(Prepared(d).ClipFile(), File("s1.wav"));
        EXPECT_EQ(Prepared(d).PictureFile(), "") << "answer first shows no question picture";
        Press(d, CCplTestDlg::kNext);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}}));
        EXPECT_EQ(Prepared(d).ClipFile(), File("s2.wav"));
        Type(d, CCplTestDlg::kTyped, "p1.bmp");
        Press(d, CCplTestDlg::kNext);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}, {"s2.wav", true}}));
        Press(d, CCplTestDlg::kDone);
    });
    CCplTestDlg dlg(nullptr);
    Run(dlg);
}

TEST_F(PreparedFactTest, ReviewPreparesTheNextFactOnceTheAnswerIsOut) {
    MakeFacts(2);
    // One step: Review takes waiting clicks while it shows a fact.
    Step([&](Dialog& d) {
        EXPECT_EQ(Prepared(d).ClipFile(), File("s1.wav"));
        Press(d, CReviewDlg::kNext);
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}}));
        EXPECT_EQ(Prepared(d).ClipFile(), File("s2.wav"));
        EXPECT_EQ(Prepared(d).PictureFile(), File("p2.bmp"));
        EXPECT_EQ(PictureWindows()[0]->m_path.shown, File("p1.bmp"));
        Press(d, CReviewDlg::kNext);
        EXPECT_EQ(Plays(), (PlayList{{"s1.wav", true}, {"s2.wav", true}}));
        EXPECT_EQ(PictureWindows()[0]->m_path.shown, File("p2.bmp"));
        EXPECT_EQ(Prepared(d).ClipFile(), "") << "nothing after the last fact";
        Press(d, CReviewDlg::kDone);
    });
    CReviewDlg dlg(nullptr);
    Run(dlg);
}

}  // namespace
}  // namespace ovelle
