// Answer checking as the learner meets it: the Checking screen from Learn and CPL Test, what
// the activity shows while an option is on, the verdict with the options, and the difference
// shown after a wrong answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <cerrno>
#include <set>
#include <string>

#include "activities/AnswerOptionsDlg.h"
#include "activities/CplTestDlg.h"
#include "activities/LearnDlg.h"
#include "model/LoadStore.h"
#include "platform/FileFaults.h"
#include "platform/Profile.h"
#include "tests/activities/ActivityTest.h"

namespace ovelle {
namespace {

using O = CAnswerOptionsDlg;
using test::FactTexts;

const std::vector<FactTexts> kCapitals = {
    {"Capital of France?", "Paris", ""},
    {"Capital of Italy?", "Rome", ""},
};

// WCAG's contrast ratio of two colours, from 1 (none) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a sighted learner sees marked in the difference: the text of each marked run, row by
// row, "a:" in the answer's row and "t:" in the typed one, as "a:ri t:ir". Every marked run
// must be legible: underlined, never struck through, on a background of its own that its
// letters stand out from, so colour is never the only sign and no letter is hidden.
std::string MarkedRuns(Dialog& d) {
    auto* label = qobject_cast<QLabel*>(d.Control(CActivityDlg::kDifference));
    if (!label) {
        return "no label";
    }
    QTextDocument doc;
    doc.setHtml(label->text());
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    auto* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front());
    if (!table) {
        return "no table";
    }
    std::string runs;
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
                    const QTextFragment fragment = f.fragment();
                    const QTextCharFormat format = fragment.charFormat();
                    const std::string text =
                        fragment.text().replace(QChar(0xA0), QLatin1Char(' ')).toStdString();
                    EXPECT_FALSE(format.fontStrikeOut()) << text;
                    if (!format.fontUnderline()) {
                        EXPECT_EQ(format.background().style(), Qt::NoBrush) << text;
                        continue;
                    }
                    EXPECT_NE(format.background().style(), Qt::NoBrush) << text;
                    const QColor back = format.background().color();
                    EXPECT_NE(back, label->palette().color(QPalette::Window)) << text;
                    EXPECT_GE(Contrast(format.foreground().color(), back), 7.0) << text;
                    runs += std::string(runs.empty() ? "" : " ") + (r == 0 ? "a:" : "t:") + text;
                }
            }
        }
    }
    return runs;
}

// The difference's two rows as read across, "Answer: Rome | Typed: rom"; "" when none shows.
std::string PlainDifference(Dialog& d) {
    auto* label = qobject_cast<QLabel*>(d.Control(CActivityDlg::kDifference));
    QTextDocument doc;
    doc.setHtml(label->text());
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    auto* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front());
    if (!table) {
        return doc.toPlainText().toStdString();
    }
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QString row;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            row += cursor.selectedText();
        }
        rows << row.replace(QChar(0xA0), QLatin1Char(' '));
    }
    return rows.join(QStringLiteral(" | ")).toStdString();
}

std::string Description(Dialog& d, int id) {
    return d.Control(id)->accessibleDescription().toStdString();
}

class AnswerCheckingTest : public test::ActivityTest {
protected:
    void Step(std::function<void(Dialog&)> step) { ThenAfterWaits(std::move(step)); }
    void StoreOptions(bool ignoreCase, bool ignoreAccents, bool ignoreSpaces, bool alternatives) {
        AnswerOptions options;
        options.ignoreCase = ignoreCase;
        options.ignoreAccents = ignoreAccents;
        options.ignoreSpaces = ignoreSpaces;
        options.alternatives = alternatives;
        ASSERT_TRUE(SaveAnswerOptions(*profile, options));
    }
    void TypeAndEnter(const std::string& typed) {
        Step([typed](Dialog& d) {
            Type(d, CLearnDlg::kTyped, typed);  // 1031 on both screens
            PressKey(d, Qt::Key_Return);
        });
    }
    template <typename Screen>
    int RunScreen() {
        Step([](Dialog& d) { Press(d, IDOK); });
        Screen dlg(nullptr);
        return Run(dlg);
    }
};

TEST_F(AnswerCheckingTest, TheOptionsScreenRemembersItsBoxesAcrossRestarts) {
    // First run: the boxes start clear; two are ticked and kept with Done.
    Then([](Dialog& d) {
        for (int id : {O::kIgnoreCase, O::kIgnoreAccents, O::kIgnoreSpaces, O::kAlternatives}) {
            EXPECT_FALSE(d.GetCheck(id)) << id;
        }
        Press(d, O::kIgnoreCase);
        Press(d, O::kAlternatives);
        Press(d, O::kDone);
    });
    {
        CAnswerOptionsDlg options(nullptr);
        EXPECT_EQ(Run(options), IDOK);
    }
    // The program starts again: a new profile object on the same file.
    profile = std::make_unique<Profile>(dir.File("Ovelle.ini"));
    InstallWithWaiter(waiter.get());
    EXPECT_EQ(profile->Get(kAnswerSection, "IGNORE_CASE"), "1");
    Then([](Dialog& d) {
        EXPECT_TRUE(d.GetCheck(O::kIgnoreCase));
        EXPECT_FALSE(d.GetCheck(O::kIgnoreAccents));
        EXPECT_FALSE(d.GetCheck(O::kIgnoreSpaces));
        EXPECT_TRUE(d.GetCheck(O::kAlternatives));
        // Changes left with Cancel are not kept.
        Press(d, O::kIgnoreSpaces);
        Press(d, O::kCancel);
    });
    {
        CAnswerOptionsDlg options(nullptr);
        EXPECT_EQ(Run(options), IDCANCEL);
    }
    EXPECT_EQ(profile->Get(kAnswerSection, "IGNORE_SPACES"), "0");
}

TEST_F(AnswerCheckingTest, AnOptionsFileThatCannotBeWrittenIsSaidAndTheScreenStays) {
    fileFaults.Add(FileStep::Write, ENOSPC, "Ovelle.ini");
    dialogs.ExpectMessageStartingWith("I cannot save the answer checking options in Ovelle.ini:\n");
    Then([](Dialog& d) {
        Press(d, O::kIgnoreCase);
        Press(d, O::kDone);
    });
    Then([](Dialog& d) {
        EXPECT_TRUE(d.GetCheck(O::kIgnoreCase)) << "still on the screen, as the learner left it";
        Press(d, O::kCancel);
    });
    CAnswerOptionsDlg options(nullptr);
    EXPECT_EQ(Run(options), IDCANCEL);
    EXPECT_TRUE(dialogs.AllUsed());
    fileFaults.Clear();
    EXPECT_EQ(LoadAnswerOptions(*profile), AnswerOptions{});
}

TEST_F(AnswerCheckingTest, ADamagedValueShowsAsAClearBox) {
    StoreOptions(true, true, true, true);
    ASSERT_TRUE(profile->Write(kAnswerSection, "IGNORE_ACCENTS", "yes please"));
    ASSERT_TRUE(profile->Write(kAnswerSection, "IGNORE_SPACES", "\xFF"));
    Then([](Dialog& d) {
        EXPECT_TRUE(d.GetCheck(O::kIgnoreCase));
        EXPECT_FALSE(d.GetCheck(O::kIgnoreAccents));
        EXPECT_FALSE(d.GetCheck(O::kIgnoreSpaces));
        EXPECT_TRUE(d.GetCheck(O::kAlternatives));
        Press(d, O::kDone);
    });
    CAnswerOptionsDlg options(nullptr);
    Run(options);
    // Done writes every value again, cleanly.
    EXPECT_EQ(profile->Get(kAnswerSection, "IGNORE_ACCENTS"), "0");
    EXPECT_EQ(profile->Get(kAnswerSection, "IGNORE_SPACES"), "0");
}

// Each screen's access keys, the Checking button's among them, are each used once.
TEST_F(AnswerCheckingTest, AccessKeysDoNotClash) {
    UseChapter(kCapitals);
    const auto check = [](Dialog& d) {
        std::set<QChar> keys;
        for (QAbstractButton* button : d.findChildren<QAbstractButton*>()) {
            const QString text = button->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size()) {
                continue;
            }
            const QChar key = text.at(amp + 1).toLower();
            EXPECT_TRUE(keys.insert(key).second)
                << "access key " << QString(key).toStdString() << " twice, " << text.toStdString();
        }
        EXPECT_EQ(keys.count(QLatin1Char('c')), 1u);
    };
    Step(check);
    RunScreen<CLearnDlg>();
    Step(check);
    RunScreen<CCplTestDlg>();
    Then(check);
    Then([](Dialog& d) { Press(d, O::kCancel); });
    CAnswerOptionsDlg options(nullptr);
    Run(options);
}

// With every option on, the longest summary fits its place on both screens.
TEST_F(AnswerCheckingTest, TheLongestSummaryFits) {
    StoreOptions(true, true, true, true);
    UseChapter(kCapitals);
    const auto fits = [](Dialog& d) {
        auto* label = qobject_cast<QLabel*>(d.Control(CActivityDlg::kCheckingState));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), "Ignoring case, accents, spaces; any of a ; list");
        const QRect room = label->contentsRect();
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, room.width(), 100000),
                              Qt::TextWordWrap | int(label->alignment()), label->text());
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
    };
    Step(fits);
    RunScreen<CLearnDlg>();
    Step(fits);
    RunScreen<CCplTestDlg>();
}

// After a wrong answer the difference is legible and whole, at either scale: a short one shows
// both rows at once, a long typed answer scrolls to its last letter instead of being cut at
// the screen's edge. (Run again with QT_SCALE_FACTOR=2.)
TEST_F(AnswerCheckingTest, DifferenceInViewShortAndLong) {
    const std::string longAnswer =
        "the quick brown fox jumps over the lazy dog while the learner keeps on typing";
    struct Case {
        const char* name;
        std::string typed;
        bool scrolls;
    };
    const Case cases[] = {{"espana", "espana", false}, {"long", longAnswer + longAnswer, true}};
    const auto check = [](const Case& c) {
        return [&c](Dialog& d) {
            auto* label = qobject_cast<QLabel*>(d.Control(CActivityDlg::kDifference));
            ASSERT_NE(label, nullptr);
            auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(d.rect().contains(area->geometry())) << "the area is on the screen";
            EXPECT_EQ(MarkedRuns(d).empty(), false);
            QScrollBar* across = area->horizontalScrollBar();
            EXPECT_EQ(across->maximum() > 0, c.scrolls);
            QScrollBar* down = area->verticalScrollBar();
            if (!c.scrolls) {
                EXPECT_EQ(down->maximum(), 0) << "both rows in view without scrolling";
            }
            // Scrolled to the end, the label's last pixel is in view: nothing is cut.
            across->setValue(across->maximum());
            down->setValue(down->maximum());
            const QRect shown = area->viewport()->rect();
            const QRect labelInViewport(label->mapTo(area->viewport(), QPoint(0, 0)),
                                        label->size());
            EXPECT_LE(labelInViewport.right(), shown.right());
            EXPECT_LE(labelInViewport.bottom(), shown.bottom());
            EXPECT_GE(label->width(), label->sizeHint().width()) << "the label is not squeezed";
            EXPECT_EQ(area->focusPolicy(), Qt::NoFocus) << "no extra tab stop";
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theBook.Reset();
        UseChapter({{"Country?",
                     "espa\xC3\xB1"
                     "a " +
                         longAnswer,
                     ""}});
        Step([](Dialog& d) { PressKey(d, Qt::Key_Return); });
        TypeAndEnter(c.typed);
        Step(check(c));
        RunScreen<CLearnDlg>();
        Step([](Dialog& d) { PressKey(d, Qt::Key_Return); });
        TypeAndEnter(c.typed);
        Step(check(c));
        RunScreen<CCplTestDlg>();
    }
}

// Learn: the Checking button, then an answer that only the chosen option makes right.
TEST_F(AnswerCheckingTest, LearnTakesTheOptionsChosenFromItsButton) {
    UseChapter(kCapitals);
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CActivityDlg::kCheckingState), "");
        PressKey(d, Qt::Key_Return);
    });
    TypeAndEnter("paris");
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CLearnDlg::kQuestion), "Capital of France?") << "wrong while exact";
        EXPECT_EQ(MarkedRuns(d), "a:P t:p");
        Press(d, CActivityDlg::kChecking);
    });
    Then([](Dialog& d) {
        Press(d, O::kIgnoreCase);
        Press(d, O::kDone);
    });
    Step([this](Dialog& d) {
        EXPECT_EQ(Text(d, CActivityDlg::kCheckingState), "Ignoring case");
        EXPECT_EQ(d.focusWidget(), d.Control(CLearnDlg::kTyped));
        RestartElapsed();
        PressKey(d, Qt::Key_Return);  // "paris" is still in the box
    });
    Step([this](Dialog& d) {
        EXPECT_GE(Elapsed(), 1200);
        EXPECT_EQ(Text(d, CLearnDlg::kQuestion), "Capital of Italy?");
        EXPECT_EQ(PlainDifference(d), "") << "a new fact clears the difference";
        EXPECT_EQ(Description(d, CLearnDlg::kTyped), "");
    });
    RunScreen<CLearnDlg>();
    EXPECT_EQ(profile->Get(kAnswerSection, "IGNORE_CASE"), "1");
}

// CPL Test with "ignore case": the verdict changes and everything else follows it as for an
// exact answer: the counters, the CPL file, the facts' counts.
TEST_F(AnswerCheckingTest, CplTestCountsAndLogsByTheVerdict) {
    StoreOptions(true, false, false, false);
    UseChapter(kCapitals);
    const std::string cpl = RememberBookWithCplFile("capitals.sdz");
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CActivityDlg::kCheckingState), "Ignoring case");
        PressKey(d, Qt::Key_Return);
    });
    TypeAndEnter("PARIS");  // right: mastered at once
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CCplTestDlg::kQuestion), "Capital of Italy?");
        EXPECT_EQ(Text(d, CCplTestDlg::kLeft), "1");
        EXPECT_EQ(Text(d, CCplTestDlg::kMastered), "1");
    });
    // Rome's first right answer ends the pass at the chapter's last fact, and so does its second.
    const char* const finished =
        "Congratulations!\n\nYou have finished all of the facts correctly.\n\nPress Restart to "
        "begin again.";
    dialogs.ExpectMessage(finished);
    dialogs.ExpectMessage(finished);
    TypeAndEnter("rom");  // wrong: shown, logged, asked again
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CCplTestDlg::kTyped), "Rome");
        auto* box = qobject_cast<QPlainTextEdit*>(d.Control(CCplTestDlg::kTyped));
        EXPECT_EQ(box->textCursor().selectedText().toStdString(), "Rome");
        EXPECT_EQ(d.focusWidget(), box);
        EXPECT_EQ(PlainDifference(d), "Answer: Rome | Typed: rom");
        EXPECT_EQ(MarkedRuns(d), "a:e");  // the case is forgiven, the missing "e" is not
        const std::string words =
            "Right answer: “Rome”. You typed: “rom”. “e” missing at character 4.";
        EXPECT_EQ(Description(d, CActivityDlg::kDifference), words);
        EXPECT_EQ(Description(d, CCplTestDlg::kTyped), words);
        EXPECT_EQ(Text(d, CCplTestDlg::kLeft), "1");
        PressKey(d, Qt::Key_Return);  // the shown answer: the first of two right answers
    });
    TypeAndEnter("ROME");  // the second: mastered
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CCplTestDlg::kLeft), "0");
        EXPECT_EQ(Text(d, CCplTestDlg::kMastered), "2");
    });
    RunScreen<CCplTestDlg>();
    EXPECT_EQ(Fact(0).m_cplCount, 0);
    EXPECT_EQ(Fact(1).m_cplCount, 0);
    EXPECT_EQ(
        test::ReadAllBytes(cpl),
        test::BytesOf("CPL Chapter using Fontname: Arial\r\nCapital of Italy?\r\nRome\r\n\r\n"));
}

// Every option off: exactly the stored answer, as without this screen.
TEST_F(AnswerCheckingTest, WithEveryOptionOffCplTestIsExact) {
    UseChapter({kCapitals[0]});
    Step([](Dialog& d) { PressKey(d, Qt::Key_Return); });
    TypeAndEnter("paris");
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CCplTestDlg::kTyped), "Paris");
        EXPECT_EQ(MarkedRuns(d), "a:P t:p");
        EXPECT_EQ(Text(d, CCplTestDlg::kMastered), "0");
    });
    RunScreen<CCplTestDlg>();
    EXPECT_EQ(Fact(0).m_cplCount, 2);
}

// The difference of a ";" list is against the nearest item; the whole answer stays where it is.
TEST_F(AnswerCheckingTest, TheDifferenceOfAListIsAgainstTheNearestItem) {
    StoreOptions(false, false, true, true);
    UseChapter({{"Car?", "car; automobile", ""}});
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CActivityDlg::kCheckingState), "Ignoring spaces; any of a ; list");
        PressKey(d, Qt::Key_Return);
    });
    TypeAndEnter("automobil");
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, CCplTestDlg::kTyped), "car; automobile");
        EXPECT_EQ(PlainDifference(d), "Answer: automobile | Typed: automobil");
        EXPECT_EQ(MarkedRuns(d), "a:e");
    });
    dialogs.ExpectMessage(
        "Congratulations!\n\nYou have finished all of the facts correctly.\n\nPress Restart to "
        "begin again.");
    TypeAndEnter(" automobile. ");
    Step([](Dialog& d) { EXPECT_EQ(Text(d, CCplTestDlg::kMastered), "0") << "two needed"; });
    RunScreen<CCplTestDlg>();
    EXPECT_EQ(Fact(0).m_cplCount, 1);
}

}  // namespace
}  // namespace ovelle
