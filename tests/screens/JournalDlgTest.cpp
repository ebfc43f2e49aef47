// The journal: a date stamp on top at every opening, Done keeps the text, Cancel forgets it,
// and a journal over 30,000 characters is pointed out but kept whole.

#include <gtest/gtest.h>
#include <QTest>

#include <string>

#include "model/Book.h"
#include "screens/JournalDlg.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = CJournalDlg;

// 2026-12-05 07:55:00 UTC, a Saturday; the tests run with TZ=UTC.
constexpr std::int64_t kSaturdayMorning = 1796457300;
// The date line is followed by four CRLF pairs. The caret lands after the second pair, so typed
// text has one blank line above it and one below it before the older entries.
const std::string kStamp = "Sat, Dec 05, 2026 - 07:55\r\n\r\n\r\n\r\n";

// The 30,000-character warning, matched word for word by the scripted dialogs, so any change to
// the dialog's wording must be copied here.
const char* const kTooBig =
    "You can only have 30,000 characters in the journal.\n\nYour journal is now too big for this "
    "program! Please remove some text from the journal.\n\nOne easy way to do this is:\n\n1. use "
    "the mouse to select the text which you wish to remove\n2. press <Ctrl>-X to Cut the text "
    "into the clipboard\n3. Paste the text into another document (such as a word processing "
    "document)!";

class JournalDlgTest : public test::ScreenTest {
protected:
    // Pins the virtual clock before each test, so every opening in a test stamps the same time
    // until a test advances it.
    JournalDlgTest() { clock.SetSeconds(kSaturdayMorning); }
    int RunJournal() {
        // Each call builds a fresh dialog with no parent and returns what Run gives back, so each
        // call is one opening of the journal and puts one more stamp on top.
        D screen(nullptr);
        return Run(screen);
    }
};

TEST_F(JournalDlgTest, EmptyJournalAndDoneLeavesTheStamp) {
    theBook.m_bookName = "Biology";
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kBookName), "Biology");
        // An empty journal opens as the stamp alone, and Done stores exactly that.
        EXPECT_EQ(Text(d, D::kText), kStamp);
        Press(d, IDOK);
    });
    EXPECT_EQ(RunJournal(), IDOK);
    EXPECT_EQ(theBook.m_journal, kStamp);
}

TEST_F(JournalDlgTest, TwoOpeningsPutTheNewerStampOnTop) {
    Then([](Dialog& d) { Press(d, IDOK); });
    RunJournal();
    // 3 * 86400 + 5 * 3600 + 7 * 60 = 277,620 seconds, so 07:55 on Saturday plus 5 h 7 min gives
    // 13:02 three days later.
    clock.AdvanceSeconds(3 * 24 * 3600 + 5 * 3600 + 7 * 60);  // Tue, Dec 08, 13:02
    Then([](Dialog& d) { Press(d, IDOK); });
    RunJournal();
    // The second opening puts its stamp above the first, and the first stays whole.
    EXPECT_EQ(theBook.m_journal, "Tue, Dec 08, 2026 - 13:02\r\n\r\n\r\n\r\n" + kStamp);
}

TEST_F(JournalDlgTest, WhatIsTypedUnderTheStampIsKept) {
    theBook.m_journal = "older entry";
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kText), kStamp + "older entry");
        // Type replaces the whole box, including the stamp's blank lines, and Done stores the box
        // as it stands without adding another stamp.
        Type(d, D::kText, "Sat, Dec 05, 2026 - 07:55\r\nRead chapter 3.\r\n\r\nolder entry");
        Press(d, IDOK);
    });
    RunJournal();
    EXPECT_EQ(theBook.m_journal, "Sat, Dec 05, 2026 - 07:55\r\nRead chapter 3.\r\n\r\nolder entry");
}

TEST_F(JournalDlgTest, TypingStartsUnderTheStamp) {
    theBook.m_journal = "older entry";
    Then([](Dialog& d) {
        // The text box has focus on opening, so keyClicks types at the caret, between the stamp's
        // second and third line breaks.
        EXPECT_EQ(d.focusWidget(), d.Control(D::kText));
        QTest::keyClicks(d.focusWidget(), "Read chapter 3.");
        Press(d, IDOK);
    });
    RunJournal();
    EXPECT_EQ(theBook.m_journal,
              "Sat, Dec 05, 2026 - 07:55\r\n\r\nRead chapter 3.\r\n\r\nolder entry");
}

TEST_F(JournalDlgTest, CancelAndEscLeaveTheJournalAsItWas) {
    // CRLF and Windows-1252 bytes, so both ways of leaving must give back the exact bytes rather
    // than a re-encoded copy.
    const std::string before = "kept\r\nas \xE9t\xE9 it was";
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        theBook.m_journal = before;
        Then([esc](Dialog& d) {
            Type(d, D::kText, "typed, then thrown away");
            if (esc) {
                PressKey(d, Qt::Key_Escape);
            } else {
                Press(d, D::kCancel);
            }
        });
        EXPECT_EQ(RunJournal(), IDCANCEL);
        EXPECT_EQ(theBook.m_journal, before);
    }
}

// Characters count, not bytes: "\xC3\xA9" is one character (UTF-8, as typed here), "\xE9" one
// too (Windows-1252, from a file made on Windows).
TEST_F(JournalDlgTest, OverThirtyThousandCharactersWarnsAndKeepsEverything) {
    struct Case {
        std::size_t size;
        const char* character;
        bool warned;
    };
    // Cases on each side of the limit: 30,000 two-byte UTF-8 characters is 60,000 bytes and is not
    // warned. The limit applies to the journal as loaded, because the stamp added on top is not
    // counted.
    for (const Case c :
         {Case{30000, "j", false}, Case{30001, "j", true}, Case{30000, "\xC3\xA9", false},
          Case{30001, "\xC3\xA9", true}, Case{30001, "\xE9", true}}) {
        SCOPED_TRACE(std::to_string(c.size) + " of " + c.character);
        std::string journal;
        for (std::size_t i = 0; i < c.size; ++i) {
            journal += c.character;
        }
        theBook.m_journal = journal;
        if (c.warned) {
            dialogs.ExpectMessage(kTooBig);
        }
        Then([&](Dialog& d) {
            EXPECT_EQ(Text(d, D::kText), kStamp + journal);
            Press(d, IDOK);
        });
        RunJournal();
        // Checks that the queued warning was shown in the warned cases.
        EXPECT_TRUE(dialogs.AllUsed());
        // Even when warned, nothing is cut: the stored journal is the stamp plus every character.
        EXPECT_EQ(theBook.m_journal, kStamp + journal);
    }
}

}  // namespace
}  // namespace ovelle
