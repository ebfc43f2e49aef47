// The spaced review screens driven by id on the virtual clock: which chapters are included and
// the learner's settings, a day of reviews (what is due falls, each rating schedules the fact as
// the scheduler says, the new-fact limit holds), Show Answer, the keys 1 to 4, Undo, nothing due,
// a book never saved, a review file put aside, and the time logged as SpacedReview.

#include "activities/SpacedReviewDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/ActivityScreens.h"
#include "activities/DueFactsDlg.h"
#include "activities/core/ReviewTexts.h"
#include "memory/Day.h"
#include "memory/Fsrs.h"
#include "model/Book.h"
#include "platform/Services.h"
#include "platform/qt/ListBox.h"
#include "screens/ChapterListDlg.h"
#include "tests/activities/ActivityTest.h"
#include "tests/screens/EditingBook.h"

namespace ovelle {
namespace {

using memory::FactRef;
using memory::Rating;
using O = CSpacedReviewDlg;
using F = CDueFactsDlg;

// 2023-11-14 09:00 UTC (the tests run in UTC): the day has room for the tests' minutes.
constexpr std::int64_t kMorning = 1'699'952'400;
// Seconds in a day; used to put an earlier answer a whole number of days back from kMorning.
constexpr std::int64_t kDay = 86'400;

// Shown both as the status and as the message box when Start is pressed with no chapter included.
constexpr const char* kNothingIncluded =
    "No chapter is in spaced review yet. Select the chapters you want to review and check "
    "\"Include the selected chapter\", or check \"Include all chapters\".";

// Rating button ids and captions indexed from Again to Easy. The character after "&" in each
// caption is its access key, which the access key test checks for clashes.
const int kRatingId[] = {F::kAgain, F::kHard, F::kGood, F::kEasy};
const char* const kRatingName[] = {"&1 Again", "&2 Hard", "&3 Good", "&4 Easy"};

// Rating values index these tables by value minus one, so Again maps to index 0 and Easy to index
// 3.
int IdOf(Rating r) {
    return kRatingId[static_cast<int>(r) - 1];
}

class SpacedReviewTest : public test::ActivityTest {
protected:
    // Every test starts at kMorning with a book file in the test directory. Chapter 0, Spanish,
    // has six facts and chapter 1, Capitals, has two; those indexes are the first number of every
    // FactRef used below.
    SpacedReviewTest() {
        clock.SetSeconds(kMorning);
        theBook.m_fileName = dir.File("spanish.sdz");
        theBook.m_bookName = "Spanish";
        AddChapter("Spanish", {{"perro", "dog"},
                               {"gato", "cat"},
                               {"el ayuntamiento", "the town hall"},
                               {"la casa", "the house"},
                               {"la mesa", "the table"},
                               {"el libro", "the book"}});
        AddChapter("Capitals", {{"Capital of France?", "Paris"}, {"Capital of Spain?", "Madrid"}});
    }

    // Appends a chapter to theBook with the given question and answer pairs in order, so each
    // fact's index is its place in the list.
    static void AddChapter(const std::string& description,
                           const std::vector<std::pair<std::string, std::string>>& facts) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = description;
        for (const auto& [question, answer] : facts) {
            MPT_Fact& fact = chapter->m_facts.emplace_back();
            fact.m_question = question;
            fact.m_answer = answer;
        }
        theBook.m_chapters.push_back(std::move(chapter));
    }

    memory::Day Today() const { return memory::DayOf(clock.Now()); }

    // Opens the review file for the book's file name and fails the test if the open reports
    // anything, such as a damaged file. The caller owns the result.
    std::unique_ptr<memory::SpacedReview> OpenReview() {
        memory::OpenReport report;
        std::unique_ptr<memory::SpacedReview> review =
            memory::SpacedReview::Open(theBook.m_fileName, theBook, report);
        EXPECT_EQ(report.message, "");
        return review;
    }

    // The interval the scheduler gives `fact` for `rating` today, from its memory now.
    static int Expected(const memory::SpacedReview& review, FactRef fact, Rating rating,
                        memory::Day today) {
        // A fact never answered has no memory, so it is scheduled as new with zero days elapsed.
        // Otherwise the days since its last review are used, and the outcome for a rating is at
        // index rating minus one.
        const std::optional<memory::FactMemory> before = review.Memory(fact);
        const auto outcomes =
            memory::Schedule(before ? std::optional(before->state) : std::nullopt,
                             before ? today - before->lastDay : 0, review.Settings());
        return outcomes[static_cast<std::size_t>(rating) - 1].intervalDays;
    }

    static bool HasFocus(Dialog& d, int id) { return d.focusWidget() == d.Control(id); }
    // What the difference label shows (a wrong answer's is rich text).
    static std::string Shown(Dialog& d, int id) {
        // A control that is not a label reads as empty.
        auto* label = qobject_cast<QLabel*>(d.Control(id));
        return label ? label->text().toStdString() : std::string();
    }
};

// The access key after "&" in a caption, lower case; none for "&&" or no mark.
QChar AccessKey(const QString& caption) {
    // Stops one short of the end so caption[i + 1] always exists, which means a trailing "&" gives
    // no key. For "&&", the extra ++i skips both characters. For example, "&1 Again" gives '1' and
    // "A && B" gives none.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (caption[i + 1] != QLatin1Char('&')) {
                return caption[i + 1].toLower();
            }
            ++i;
        }
    }
    return QChar();
}

// The access keys of the buttons, check boxes and labels of a box on screen, by key.
std::map<QChar, std::vector<std::string>> AccessKeys(Dialog& d) {
    std::map<QChar, std::vector<std::string>> keys;
    // Only visible widgets in this dialog's own window count, so controls of other windows are
    // left out. A label counts only if it has a buddy, because otherwise its key moves focus
    // nowhere.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &d) {
            continue;
        }
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            caption = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            caption = label->text();
        }
        if (const QChar key = AccessKey(caption); !key.isNull()) {
            keys[key].push_back(caption.toStdString());
        }
    }
    return keys;
}

// Including chapter 0 lets Start open the due-facts screen, so both screens are checked. The
// screens counter proves the check ran on each, and each must have more than four keys with one
// caption per key.
TEST_F(SpacedReviewTest, EveryAccessKeyIsUniqueOnBothScreens) {
    std::unique_ptr<memory::SpacedReview> owned = OpenReview();
    owned->SetIncluded(0, true);
    std::size_t screens = 0;
    const auto unique = [&screens](Dialog& d) {
        const auto keys = AccessKeys(d);
        EXPECT_GT(keys.size(), 4u);
        for (const auto& [key, captions] : keys) {
            EXPECT_EQ(captions.size(), 1u) << ::testing::PrintToString(captions);
        }
        ++screens;
    };
    Step([&unique](Dialog& d) {
        unique(d);
        Press(d, O::kStart);
    });
    Step([&unique](Dialog& d) {
        unique(d);
        Press(d, F::kDone);
    });
    Step([](Dialog& d) { Press(d, O::kDone); });
    CSpacedReviewDlg dlg(nullptr, std::move(owned));
    Run(dlg);
    EXPECT_EQ(screens, 2u);
}

// Whatever interval the scheduler gives (1 day to 100 years), each rating's caption fits its
// button.
TEST_F(SpacedReviewTest, EveryIntervalFitsItsRatingButton) {
    std::unique_ptr<memory::SpacedReview> owned = OpenReview();
    owned->SetIncluded(0, true);
    Step([](Dialog& d) { Press(d, O::kStart); });
    Step([](Dialog& d) {
        for (std::size_t i = 0; i < std::size(kRatingId); ++i) {
            auto* button = qobject_cast<QPushButton*>(d.Control(kRatingId[i]));
            ASSERT_NE(button, nullptr);
            QStyleOptionButton option;
            option.initFrom(button);
            // The room is the button's content width as its style lays it out.
            const int room = button->style()
                                 ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                                 .width();
            const QFontMetrics metrics(button->font());
            int widest = 0;
            std::string widestText;
            std::string last;
            // Covers every interval text from 1 day to 36500 days. Adjacent days often read the
            // same, so only changes are measured.
            for (int days = 1; days <= 36500; ++days) {
                const std::string text = IntervalText(days);
                if (text == last) {
                    continue;
                }
                last = text;
                const QString caption = QString::fromStdString(kRatingName[i] + (": " + text));
                // TextShowMnemonic measures the caption as shown, without the "&" mark.
                const int width =
                    metrics.boundingRect(QRect(0, 0, room, 1000), Qt::TextShowMnemonic, caption)
                        .width();
                if (width > widest) {
                    widest = width;
                    widestText = caption.toStdString();
                }
            }
            EXPECT_LE(widest, room) << widestText;
        }
        // Done closes the due-facts screen, and the next Step presses Done on the first screen.
        Press(d, F::kDone);
    });
    Step([](Dialog& d) { Press(d, O::kDone); });
    CSpacedReviewDlg dlg(nullptr, std::move(owned));
    Run(dlg);
}

// One fact of the day: what is typed (none: Show Answer), the rating the screen then chooses,
// and how the learner rates.
enum class How { Enter, Key, Click };
// The question expected on screen, the typed answer or none for Show Answer, the rating the screen
// focuses once the answer is shown, how the rating is given, and the rating given.
struct Answering {
    const char* question;
    std::optional<std::string> typed;
    Rating chosen;
    How how;
    Rating rating;
};

TEST_F(SpacedReviewTest, ADayOfReviewsSchedulesEachRatingAsTheSchedulerSays) {
    std::unique_ptr<memory::SpacedReview> owned = OpenReview();
    memory::SpacedReview& review = *owned;
    // Three facts answered Good as many days ago as Good gives a new fact: due today.
    const int good = Expected(review, {0, 0}, Rating::Good, Today());
    review.SetIncluded(0, true);
    for (int f = 0; f < 3; ++f) {
        // Each answer is dated `good` days before kMorning, so its interval ends today and the
        // fact is due.
        review.Answer({0, f}, Rating::Good, memory::Verdict::Right, 4, kMorning - good * kDay);
    }
    const memory::Day today = Today();
    // Facts 0 to 4 come in chapter order: the three due ones, then two new ones. "cow" is wrong,
    // so Again is chosen; Show Answer leaves Good chosen. The sixth fact is held back by the limit
    // of two new facts a day.
    const Answering day[] = {
        {"perro", "dog", Rating::Good, How::Enter, Rating::Good},
        {"gato", "cow", Rating::Again, How::Enter, Rating::Again},
        {"el ayuntamiento", std::nullopt, Rating::Good, How::Key, Rating::Hard},
        {"la casa", "the house", Rating::Good, How::Click, Rating::Easy},
        {"la mesa", std::nullopt, Rating::Good, How::Key, Rating::Good},
    };

    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, O::kHeading), "Spaced Review: Spanish");
        EXPECT_EQ(test::Lines(d.List(O::kChapters)),
                  (std::vector<std::string>{"Yes\t3\t3\tSpanish", "\t\t\tCapitals"}));
        EXPECT_EQ(Text(d, O::kNewPerDay), "20");
        EXPECT_EQ(Text(d, O::kRetention), "90");
        EXPECT_TRUE(d.GetCheck(O::kIncludeSelected));
        EXPECT_FALSE(d.GetCheck(O::kIncludeAll));
        EXPECT_TRUE(HasFocus(d, O::kStart)) << "Enter starts the review";
        // At most two new facts a day from now on.
        Type(d, O::kNewPerDay, "2");
        // With the limit at 2, today has the three due facts and two new ones.
        EXPECT_EQ(Text(d, O::kStatus),
                  "Today: 3 facts due and 2 new.\r\nTomorrow: no more facts come due.");
        Press(d, O::kStart);
    });
    for (std::size_t i = 0; i < std::size(day); ++i) {
        const Answering& a = day[i];
        // i is captured by value because each Step runs later, after the loop has ended.
        Step([&, i](Dialog& d) {
            SCOPED_TRACE(a.question);
            EXPECT_EQ(Text(d, F::kQuestion), a.question);
            EXPECT_EQ(Text(d, F::kDescription), "Spanish");
            EXPECT_EQ(Text(d, F::kAnswer), "") << "the answer waits";
            // The count of facts left falls from 5 to 1 as the day goes on.
            EXPECT_EQ(Text(d, F::kLeft), std::to_string(std::size(day) - i))
                << "what is left falls";
            EXPECT_TRUE(HasFocus(d, F::kTyped));
            const FactRef fact{0, static_cast<int>(i)};
            // Each rating's caption shows the interval that rating would give this fact today. No
            // rating can be pressed before the answer is shown.
            for (const Rating r : {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy}) {
                EXPECT_EQ(Text(d, IdOf(r)), std::string(kRatingName[static_cast<int>(r) - 1]) +
                                                ": " +
                                                IntervalText(Expected(review, fact, r, today)));
                EXPECT_FALSE(Enabled(d, IdOf(r))) << "no rating before the answer is shown";
            }
            // Ten seconds a fact makes the 50 seconds in the summary.
            clock.AdvanceSeconds(10);
            // Return judges a typed answer; with nothing typed, Show Answer reveals the answer
            // instead.
            if (a.typed) {
                Type(d, F::kTyped, *a.typed);
                PressKey(d, Qt::Key_Return);
            } else {
                Press(d, F::kShowAnswer);
            }
            EXPECT_EQ(Text(d, F::kAnswer), theBook.m_chapters[0]->m_facts[i].m_answer);
            EXPECT_TRUE(HasFocus(d, IdOf(a.chosen)));
            EXPECT_FALSE(Enabled(d, F::kShowAnswer));
            const bool wrong = a.chosen == Rating::Again;
            // The difference label is empty exactly when nothing was typed, and it reads "Right."
            // only for a right answer.
            EXPECT_EQ(Shown(d, F::kDifference).empty(), !a.typed) << "a typed answer is judged";
            if (a.typed) {
                EXPECT_EQ(Shown(d, F::kDifference) == "Right.", !wrong);
            }
            // Taken before rating, since the rating changes the memory that Expected reads.
            const int interval = Expected(review, fact, a.rating, today);
            switch (a.how) {
                case How::Enter:
                    PressKey(d, Qt::Key_Return);
                    break;
                case How::Key:
                    // Key_1 to Key_4 give Again to Easy.
                    PressKey(d, Qt::Key_1 + static_cast<int>(a.rating) - 1);
                    break;
                case How::Click:
                    Press(d, IdOf(a.rating));
                    break;
            }
            const std::optional<memory::FactMemory> after = review.Memory(fact);
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->lastRating, a.rating);
            EXPECT_EQ(after->lastDay, today);
            // The fact is due today plus the interval the scheduler gave for that rating.
            EXPECT_EQ(after->dueDay, today + interval);
        });
    }
    Step([&](Dialog& d) {
        EXPECT_EQ(Text(d, F::kLeft), "0");
        EXPECT_EQ(Text(d, F::kQuestion),
                  "That was every fact due today. Well done!\r\nReviewed: 5   Right: 4   Time: 50 "
                  "seconds");
        EXPECT_EQ(Shown(d, F::kDifference), NothingDueText(review, today, true));
        EXPECT_TRUE(HasFocus(d, F::kDone));
        for (const int id : kRatingId) {
            EXPECT_FALSE(Enabled(d, id));
        }
        Press(d, F::kDone);
    });
    Step([&](Dialog& d) {
        // The sixth fact waits for tomorrow's allowance; nothing is due before then.
        EXPECT_EQ(test::Lines(d.List(O::kChapters)),
                  (std::vector<std::string>{"Yes\t0\t1\tSpanish", "\t\t\tCapitals"}));
        const std::string status = Text(d, O::kStatus);
        // Only the first line of the status is compared.
        EXPECT_EQ(status.substr(0, status.find("\r\n")),
                  "Nothing is due today. The next fact is due on " + memory::DayText(today + 1) +
                      ", tomorrow.");
        EXPECT_TRUE(review.Queue(today).empty());
        Press(d, O::kDone);
    });
    CSpacedReviewDlg dlg(nullptr, std::move(owned));
    Run(dlg);

    // The next day, from the file: the fact missed yesterday is due again, first.
    clock.AdvanceSeconds(kDay);
    std::unique_ptr<memory::SpacedReview> again = OpenReview();
    // "gato", rated Again yesterday, was given a one-day interval, so it is due today.
    ASSERT_EQ(again->Memory({0, 1})->dueDay, today + 1);
    Step([](Dialog& d) { Press(d, O::kStart); });
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, F::kQuestion), "gato");
        Press(d, F::kDone);
    });
    Step([](Dialog& d) { Press(d, O::kDone); });
    CSpacedReviewDlg next(nullptr, std::move(again));
    Run(next);
}

TEST_F(SpacedReviewTest, ShowAnswerTheKeysAndUndoOneStep) {
    std::unique_ptr<memory::SpacedReview> owned = OpenReview();
    memory::SpacedReview& review = *owned;
    // Only Capitals is included, so its two facts come as new ones.
    review.SetIncluded(1, true);
    const memory::Day today = Today();
    Step([](Dialog& d) {
        EXPECT_EQ(Text(d, O::kStatus),
                  "Today: 0 facts due and 2 new.\r\nTomorrow: no more facts come due.");
        // Start has focus, so Return starts the review.
        PressKey(d, Qt::Key_Return);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Text(d, F::kQuestion), "Capital of France?");
        EXPECT_EQ(Text(d, F::kDescription), "Capitals");
        EXPECT_FALSE(Enabled(d, F::kUndo)) << "nothing to take back yet";
        // Before the answer is shown a digit is typed, not a rating.
        PressKey(d, Qt::Key_1);
        EXPECT_EQ(Text(d, F::kTyped), "1");
        EXPECT_FALSE(review.Memory({1, 0}));
        // Clearing the box means Show Answer has nothing to judge.
        Type(d, F::kTyped, "");
        Press(d, F::kShowAnswer);
        EXPECT_EQ(Text(d, F::kAnswer), "Paris");
        EXPECT_EQ(Shown(d, F::kDifference), "") << "nothing typed, nothing judged";
        EXPECT_TRUE(HasFocus(d, F::kGood));
        auto* typed = qobject_cast<QPlainTextEdit*>(d.Control(F::kTyped));
        ASSERT_NE(typed, nullptr);
        // The box is read only once the answer is shown, so digit keys become ratings.
        EXPECT_TRUE(typed->isReadOnly());
        PressKey(d, Qt::Key_Return);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Text(d, F::kQuestion), "Capital of Spain?");
        EXPECT_EQ(review.Memory({1, 0})->lastRating, Rating::Good);
        EXPECT_EQ(Text(d, F::kLeft), "1");
        // Undo removes the last rating from the file and goes back to that fact, so the count left
        // rises to 2. One step is the limit, so Undo is then disabled.
        Press(d, F::kUndo);
        EXPECT_EQ(Text(d, F::kQuestion), "Capital of France?");
        EXPECT_EQ(Text(d, F::kLeft), "2");
        EXPECT_FALSE(review.Memory({1, 0})) << "the rating is taken back from the file";
        EXPECT_FALSE(Enabled(d, F::kUndo)) << "one step only";
        EXPECT_TRUE(HasFocus(d, F::kTyped));
        Type(d, F::kTyped, "Paris");
        PressKey(d, Qt::Key_Return);
        EXPECT_EQ(Shown(d, F::kDifference), "Right.");
        PressKey(d, Qt::Key_4);
        EXPECT_EQ(review.Memory({1, 0})->lastRating, Rating::Easy);
        // Undo left no memory for the fact, so Easy is scheduled as for a new fact: index 3 of
        // Schedule with no state and zero days.
        EXPECT_EQ(review.Memory({1, 0})->dueDay,
                  today + memory::Schedule(std::nullopt, 0, review.Settings())[3].intervalDays);
    });
    Step([&](Dialog& d) {
        Type(d, F::kTyped, "Barcelona");
        PressKey(d, Qt::Key_Return);
        // A wrong answer puts focus on Again, so the next Return rates it Again.
        EXPECT_TRUE(HasFocus(d, F::kAgain));
        EXPECT_NE(Shown(d, F::kDifference), "");
        EXPECT_NE(Shown(d, F::kDifference), "Right.");
        PressKey(d, Qt::Key_Return);
    });
    Step([&](Dialog& d) {
        // The 65 characters end at the Right count and leave out the time.
        EXPECT_EQ(Text(d, F::kQuestion).substr(0, 65),
                  "That was every fact due today. Well done!\r\nReviewed: 2   Right: 1");
        // The last rating can still be taken back.
        Press(d, F::kUndo);
        EXPECT_EQ(Text(d, F::kQuestion), "Capital of Spain?");
        EXPECT_FALSE(review.Memory({1, 1}));
        Press(d, F::kShowAnswer);
        // Rated Good after Show Answer, the fact counts as right, giving Right 2.
        PressKey(d, Qt::Key_3);
    });
    Step([&](Dialog& d) {
        EXPECT_EQ(Text(d, F::kQuestion).substr(0, 65),
                  "That was every fact due today. Well done!\r\nReviewed: 2   Right: 2");
        Press(d, F::kDone);
    });
    Step([](Dialog& d) { Press(d, O::kDone); });
    CSpacedReviewDlg dlg(nullptr, std::move(owned));
    Run(dlg);
}

TEST_F(SpacedReviewTest, NothingIncludedOrNothingDueIsSaid) {
    // Nothing included: the screen says how to include chapters.
    Step([this](Dialog& d) {
        // With nothing included, focus starts on the chapter list.
        EXPECT_EQ(Text(d, O::kStatus), kNothingIncluded);
        EXPECT_TRUE(HasFocus(d, O::kChapters));
        dialogs.ExpectMessage(kNothingIncluded);
        // Start says the same message and stays on this screen.
        Press(d, O::kStart);
        EXPECT_TRUE(dialogs.AllUsed());
        // Every fact of the chapter answered today: nothing is due until the first comes back.
        ClickLine(d, O::kChapters, 1);
        Press(d, O::kIncludeSelected);
    });
    // Opened before the dialog runs; the callbacks use this same review once the dialog owns it.
    std::unique_ptr<memory::SpacedReview> owned = OpenReview();
    memory::SpacedReview& review = *owned;
    const memory::Day today = Today();
    // Computed while Capitals' first fact is still new, so it is the interval a new fact gets for
    // Good.
    const int good = Expected(review, {1, 0}, Rating::Good, today);
    Step([&](Dialog&) {
        EXPECT_TRUE(review.IsIncluded(1));
        EXPECT_FALSE(review.IsIncluded(0));
        for (int f = 0; f < 2; ++f) {
            // Both Capitals facts are answered Good now, so neither comes due until `good` days
            // later.
            review.Answer({1, f}, Rating::Good, memory::Verdict::Right, 3, clock.Now());
        }
        // Only the included chapter's facts are offered, so none today.
        review.SetNewPerDay(20);
        ASSERT_TRUE(review.Queue(today).empty());
    });
    Step([&](Dialog& d) {
        // The message names the next due day and how many days away it is.
        const std::string nothing = "Nothing is due today. The next fact is due on " +
                                    memory::DayText(today + good) + ", in " + std::to_string(good) +
                                    " days.";
        dialogs.ExpectMessage(nothing);
        Press(d, O::kStart);
        EXPECT_TRUE(dialogs.AllUsed());
        Press(d, O::kDone);
    });
    CSpacedReviewDlg dlg(nullptr, std::move(owned));
    Run(dlg);
}

TEST_F(SpacedReviewTest, IncludeAllAndTheSettingsAreKeptInTheReviewFile) {
    struct Case {
        int box;
        const char* typed;
        // A rejected value shows its message when Start is pressed and keeps focus in the box.
        const char* message;  // nullptr: taken
    };
    const Case cases[] = {
        {O::kRetention, "85", nullptr},
        {O::kRetention, "98",
         "Please enter the desired retention as a whole number of per cent "
         "from 70 to 97."},
        {O::kRetention, "0.9",
         "Please enter the desired retention as a whole number of per cent "
         "from 70 to 97."},
        {O::kNewPerDay, "0", nullptr},
        {O::kNewPerDay, "many",
         "Please enter the number of new facts a day as a whole number "
         "from 0 to 9999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The review file is deleted so each case starts from the default settings.
        std::filesystem::remove(memory::ReviewFileFor(theBook.m_fileName));
        Step([&c, this](Dialog& d) {
            // Include all also checks Include the selected chapter.
            Press(d, O::kIncludeAll);
            EXPECT_TRUE(d.GetCheck(O::kIncludeAll));
            EXPECT_TRUE(d.GetCheck(O::kIncludeSelected));
            Type(d, c.box, c.typed);
            if (c.message) {
                dialogs.ExpectMessage(c.message);
                Press(d, O::kStart);
                EXPECT_TRUE(dialogs.AllUsed());
                EXPECT_TRUE(HasFocus(d, c.box));
            }
            Press(d, O::kDone);
        });
        {
            // The block closes the dialog before the file is opened again to read what it stored.
            CSpacedReviewDlg dlg(nullptr, OpenReview());
            Run(dlg);
        }
        std::unique_ptr<memory::SpacedReview> stored = OpenReview();
        EXPECT_TRUE(stored->IsIncluded(0) && stored->IsIncluded(1));
        EXPECT_DOUBLE_EQ(stored->Settings().desiredRetention,
                         c.box == O::kRetention && !c.message ? 0.85 : 0.90);
        EXPECT_EQ(stored->NewPerDay(), c.box == O::kNewPerDay && !c.message ? 0 : 20);
    }
    // Include all, pressed again, leaves every chapter out.
    Step([](Dialog& d) {
        Press(d, O::kIncludeAll);
        EXPECT_EQ(test::Lines(d.List(O::kChapters)),
                  (std::vector<std::string>{"\t\t\tSpanish", "\t\t\tCapitals"}));
        // With nothing included, Include the selected chapter is unchecked as well.
        EXPECT_FALSE(d.GetCheck(O::kIncludeSelected));
        Press(d, O::kDone);
    });
    CSpacedReviewDlg dlg(nullptr, OpenReview());
    Run(dlg);
}

TEST_F(SpacedReviewTest, ABookNeverSavedHasNoReviewFile) {
    // An empty file name gives no path to derive a review file from, so only the message appears.
    theBook.m_fileName.clear();
    dialogs.ExpectMessage(kReviewNeedsAName);
    RunSpacedReview(nullptr);
    EXPECT_TRUE(dialogs.AllUsed());
}

// From the chapter list, with the launcher the program installs: a damaged review file is put
// aside and said so; the time on the screens is the book's learning time, logged as
// SpacedReview.
TEST_F(SpacedReviewTest, FromTheChapterListADamagedFileIsPutAsideAndTheTimeIsLogged) {
    const std::string file = memory::ReviewFileFor(theBook.m_fileName);
    // Bytes that are not a review file, so opening it reports damage.
    test::WriteAllBytes(file, {'n', 'o', 't', ' ', 'a', ' ', 'd', 'b'});
    // An owner and logging make the finished activity write a line to the owner's log in the data
    // directory.
    theBook.m_owner = "Maria";
    theBook.m_logging = 1;
    ActivityScreens screens;
    // With the launcher installed, the chapter list's Spaced Review button opens these screens. It
    // is removed at the end so later tests are unaffected.
    InstallActivityLauncher(&screens);
    // The message about the damaged file starts with its path and comes as the screens open.
    dialogs.ExpectMessageStartingWith("The spaced review file\n\n" + file);
    Then([](Dialog& d) {
        ClickLine(d, CChapterListDlg::kList, 1);
        Press(d, CChapterListDlg::kSpacedReview);
    });
    Step([this](Dialog& d) {
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(Text(d, O::kStatus), kNothingIncluded);
        ClickLine(d, O::kChapters, 1);
        Press(d, O::kIncludeSelected);
        Press(d, O::kStart);
    });
    Step([this](Dialog& d) {
        // 130 seconds on the due-facts screen is reported as 2 minutes and added to the book's
        // learning time.
        clock.AdvanceSeconds(130);
        Press(d, F::kShowAnswer);
        PressKey(d, Qt::Key_Return);
    });
    Step([this](Dialog& d) {
        EXPECT_EQ(Text(d, F::kQuestion), "Capital of Spain?");
        Press(d, F::kDone);
    });
    Step([this](Dialog& d) {
        // Done on the first screen reports the time spent.
        dialogs.ExpectMessage("Time Invested:\n\n2 minutes.", MsgButtons::Ok, MsgIcon::Information,
                              MsgAnswer::Ok);
        Press(d, O::kDone);
    });
    Then([this](Dialog& d) {
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(d.List(CChapterListDlg::kList).GetCurSel(), 1) << "the selection is kept";
        Press(d, IDOK);
    });
    CChapterListDlg list(nullptr);
    Run(list);
    InstallActivityLauncher(nullptr);

    EXPECT_EQ(theBook.m_learnTime, 130);
    const std::string log = test::TextOf(test::ReadAllBytes(Svc().dataDir + "Maria.txt"));
    // The log line holds the book name, an empty field and the activity name.
    EXPECT_NE(log.find("\"Spanish\",\"\",SpacedReview,"), std::string::npos) << log;
    // The damaged file is beside the new one, as it was.
    int aside = 0;
    // Counts files in the test directory, other than the new review file, whose name contains
    // "spanish" and which still hold the damaged bytes. Exactly one must be found.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().string();
        if (name != file && name.find("spanish") != std::string::npos &&
            test::ReadAllBytes(name) ==
                std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'd', 'b'}) {
            ++aside;
        }
    }
    EXPECT_EQ(aside, 1);
    // Rating Capitals' first fact wrote it to the new review file.
    EXPECT_TRUE(OpenReview()->Memory({1, 0}).has_value()) << "the answer is in the new file";
}

}  // namespace
}  // namespace ovelle
