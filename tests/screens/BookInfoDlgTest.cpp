// The learning file information screen: its fields, its statistics and ETA, and the screens it
// opens.

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <memory>
#include <string>
#include <vector>

#include "model/Book.h"
#include "screens/BookInfoDlg.h"
#include "screens/ChapterListDlg.h"
#include "screens/JournalDlg.h"
#include "screens/OptionsDlg.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = CBookInfoDlg;

// The shape of one chapter to add: its fact count and its summary and mastered flags.
struct ChapterSpec {
    int facts;
    bool summary;
    bool mastered;
};

// Appends one chapter per spec to the book. Each is described "Chapter" and holds that many
// default-built facts.
void AddChapters(MPT_Book& book, const std::vector<ChapterSpec>& chapters) {
    for (const ChapterSpec& shape : chapters) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Chapter";
        chapter->m_summary = shape.summary ? 1 : 0;
        chapter->m_mastered = shape.mastered ? 1 : 0;
        for (int i = 0; i < shape.facts; ++i) {
            chapter->m_facts.emplace_back();
        }
        book.m_chapters.push_back(std::move(chapter));
    }
}

// One row of the statistics table: the chapters and times to load, and the text each box must then
// show. The name becomes the test's suffix.
struct StatsCase {
    const char* name;
    std::vector<ChapterSpec> chapters;
    std::int32_t editSeconds;
    std::int32_t learnSeconds;
    const char* edit;
    const char* learn;
    const char* total;
    const char* mastered;
    const char* toMaster;
    const char* eta;
};

class BookInfoStatsTest : public test::ScreenTest,
                          public ::testing::WithParamInterface<StatsCase> {};

// Times are stored in seconds and shown as minutes. The ETA is the learning time per mastered
// fact, times the facts still to master, in hours.
TEST_P(BookInfoStatsTest, ShowsCountsTimesAndEta) {
    const StatsCase& c = GetParam();
    AddChapters(theBook, c.chapters);
    theBook.m_editTime = c.editSeconds;
    theBook.m_learnTime = c.learnSeconds;
    Then([&](Dialog& d) {
        EXPECT_EQ(Text(d, D::kEditTime), c.edit);
        EXPECT_EQ(Text(d, D::kLearnTime), c.learn);
        EXPECT_EQ(Text(d, D::kTotal), c.total);
        EXPECT_EQ(Text(d, D::kMastered), c.mastered);
        EXPECT_EQ(Text(d, D::kToMaster), c.toMaster);
        EXPECT_EQ(Text(d, D::kEta), c.eta);
        Press(d, IDOK);
    });
    D screen(nullptr);
    EXPECT_EQ(Run(screen), IDOK);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookInfoStatsTest,
    ::testing::Values(
        StatsCase{"NoChapters", {}, 0, 0, "0", "0", "0", "0", "0", ""},
        // 7200 s over 40 mastered facts is 180 s a fact; 25 to go make 4500 s: 1.2 hours.
        StatsCase{"WorkedExample",
                  {{40, false, true}, {25, false, false}},
                  3725,
                  7200,
                  "62",
                  "120",
                  "65",
                  "40",
                  "25",
                  "1.2"},
        StatsCase{"AllMasteredIsAPlusWithoutLearningTime",
                  {{3, false, true}, {2, false, true}, {0, false, false}},
                  0,
                  0,
                  "0",
                  "0",
                  "5",
                  "5",
                  "0",
                  "A+"},
        StatsCase{"OnlySummaryChapters",
                  {{4, true, false}, {6, true, true}},
                  0,
                  9000,
                  "0",
                  "150",
                  "0",
                  "0",
                  "0",
                  ""},
        StatsCase{"SummaryChaptersDoNotCount",
                  {{10, false, true}, {10, false, false}, {7, true, true}},
                  0,
                  3600,
                  "0",
                  "60",
                  "20",
                  "10",
                  "10",
                  "1.0"},
        StatsCase{"LessThanAMinuteOfLearningHasNoEta",
                  {{1, false, true}, {1, false, false}},
                  59,
                  59,
                  "0",
                  "0",
                  "2",
                  "1",
                  "1",
                  ""},
        // 6 s a fact, one fact to go: 0.0 hours shows as an empty box.
        StatsCase{"UnderATenthOfAnHourIsEmpty",
                  {{10, false, true}, {1, false, false}},
                  0,
                  60,
                  "0",
                  "1",
                  "11",
                  "10",
                  "1",
                  ""},
        // 5399 s to go: 1 hour and 1799 s, whose tenths are truncated to 4.
        StatsCase{"TenthsAreTruncated",
                  {{1, false, true}, {1, false, false}},
                  0,
                  5399,
                  "0",
                  "89",
                  "2",
                  "1",
                  "1",
                  "1.4"},
        // Only "0.0" is left empty: whole hours keep their ".0".
        StatsCase{"WholeHoursKeepTheirTenth",
                  {{1, false, true}, {12, false, false}},
                  0,
                  3600,
                  "0",
                  "60",
                  "13",
                  "1",
                  "12",
                  "12.0"},
        StatsCase{"NothingMasteredHasNoEta",
                  {{5, false, false}},
                  0,
                  7200,
                  "0",
                  "120",
                  "5",
                  "0",
                  "5",
                  ""}),
    [](const ::testing::TestParamInfo<StatsCase>& p) { return p.param.name; });

class BookInfoDlgTest : public test::ScreenTest {};

// Every statistics box, checked for width below.
const int kStatBoxes[] = {D::kEditTime, D::kLearnTime, D::kTotal,
                          D::kMastered, D::kToMaster,  D::kEta};

// Six characters, such as a large book's minutes or hours, are shown whole in the book's
// small font, not cut at the box's edge.
TEST_F(BookInfoDlgTest, StatisticsBoxesShowSixCharactersWhole) {
    AddChapters(theBook, {{1, false, true}, {1, false, false}});
    // 999999 minutes of editing fills six digits.
    theBook.m_editTime = 999999 * 60;
    // With one mastered fact and one to go, 4444200 s of learning gives an ETA of 1234.5 hours:
    // six characters counting the point.
    theBook.m_learnTime = 1234 * 3600 + 1800;
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kEditTime), "999999");
        EXPECT_EQ(Text(d, D::kEta), "1234.5");
        for (int id : kStatBoxes) {
            auto* box = qobject_cast<QLineEdit*>(d.Control(id));
            ASSERT_NE(box, nullptr) << id;
            // The room is measured inside the box's own frame and style, so the check follows the
            // platform style in use.
            const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            // QLineEdit keeps 2 pixels on each side inside its frame.
            const int room = box->width() - 2 * frame - 2 * 2;
            const QFontMetrics metrics(box->font());
            EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("999999")), room) << id;
            EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("1234.5")), room) << id;
        }
        Press(d, IDOK);
    });
    D screen(nullptr);
    Run(screen);
}

// Pairs a box's control id with the book string it edits, through a pointer to member.
struct Field {
    int id;
    std::string MPT_Book::*member;
};

// Every text field of the screen, so one loop can fill, check and retype them all.
const Field kFields[] = {
    {D::kOwner, &MPT_Book::m_owner},         {D::kCreatedBy, &MPT_Book::m_createdBy},
    {D::kBookName, &MPT_Book::m_bookName},   {D::kAuthors, &MPT_Book::m_authors},
    {D::kPublisher, &MPT_Book::m_publisher}, {D::kPubDate, &MPT_Book::m_pubDate},
    {D::kIsbn, &MPT_Book::m_isbn},           {D::kOverview, &MPT_Book::m_overview},
    {D::kCourse, &MPT_Book::m_course},
};

TEST_F(BookInfoDlgTest, ShowsEveryFieldAndDoneStoresWhatWasTyped) {
    int n = 0;
    for (const Field& f : kFields) {
        // Distinct old values, "old 0" to "old 8", make a field swapped with another one show up.
        theBook.*f.member = "old " + std::to_string(n++);
    }
    // The overview's CRLF line break must show in its box exactly as stored.
    theBook.m_overview = "line one\r\nline two";
    Then([](Dialog& d) {
        int i = 0;
        for (const Field& f : kFields) {
            // Each box is checked against the book first, then retyped with "new" and its index.
            EXPECT_EQ(Text(d, f.id), theBook.*f.member) << f.id;
            Type(d, f.id, "new " + std::to_string(i++));
        }
        // Nothing reaches the book before the screen is left.
        EXPECT_EQ(theBook.m_owner, "old 0");
        // Done then writes every box back to the book at once.
        Press(d, IDOK);
    });
    D screen(nullptr);
    EXPECT_EQ(Run(screen), IDOK);
    int i = 0;
    for (const Field& f : kFields) {
        // Each member must hold exactly what was typed into its own box.
        EXPECT_EQ(theBook.*f.member, "new " + std::to_string(i++)) << f.id;
    }
}

// Done with nothing typed must hand back the stored bytes unchanged: text that is not UTF-8, and
// an overview with an empty line between its CRLFs.
TEST_F(BookInfoDlgTest, UntouchedFieldsKeepTheirBytes) {
    theBook.m_authors = "Ren\xE9 Caf\xE9";  // Windows-1252, as made on Windows
    theBook.m_overview = "first\r\n\r\nthird";
    // The screen is opened and closed with Done, and no box is touched.
    Then([](Dialog& d) { Press(d, IDOK); });
    D screen(nullptr);
    Run(screen);
    EXPECT_EQ(theBook.m_authors, "Ren\xE9 Caf\xE9");
    EXPECT_EQ(theBook.m_overview, "first\r\n\r\nthird");
}

// Escape is ignored: the screen stays open, and the typed owner reaches the book only when Done is
// pressed.
TEST_F(BookInfoDlgTest, EscDoesNotCloseAndHelpTells) {
    // Help shows this text. It is queued before the press so the press finds it waiting.
    dialogs.ExpectMessage(
        "It is not necessary to enter any information here. It is very useful to at least enter "
        "a name for the File Owner and a name for the File/Book Name. This will help you to "
        "identify your files and prevent other people from accidentally using your files.\n\nThe "
        "Journal is simply a place to keep notes and ideas.\n\nOptions will let you set the "
        "options for this learning file, such as the font.\n\nWork with Chapters takes you to the "
        "next step, where you can enter chapters and facts.\n\nDone will return you to the Ovelle "
        "file open screen.\n\nOvelle automatically keeps track of how many minutes you spend "
        "editing facts and learning facts. The total number of NS facts for the book is also "
        "displayed. Editing and Learning time is displayed in minutes, and ETA (Estimated Time of "
        "Arrival) is displayed in hours.\n\nNS refers to 'Not Summary Chapter' facts. If you copy "
        "facts into a summary chapter, the facts in that chapter will not be included in this "
        "count.");
    Then([](Dialog& d) {
        Type(d, D::kOwner, "typed");
        PressKey(d, Qt::Key_Escape);
    });
    // The second step runs against the same screen, since Escape did not close it.
    Then([](Dialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(theBook.m_owner, "");
        Press(d, D::kHelp);
    });
    Then([](Dialog& d) { Press(d, IDOK); });
    D screen(nullptr);
    EXPECT_EQ(Run(screen), IDOK);
    EXPECT_EQ(theBook.m_owner, "typed");
}

// Work with Chapters stores the typed fields before the chapter list opens, so the book and that
// screen both carry the new name and owner.
TEST_F(BookInfoDlgTest, WorkWithChaptersSeesTheNewNameAndOwner) {
    theBook.m_bookName = "Old Name";
    Then([](Dialog& d) {
        Type(d, D::kBookName, "New Name");
        Type(d, D::kOwner, "New Owner");
        Press(d, D::kWorkWithChapters);
    });
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<CChapterListDlg*>(&d), nullptr);
        EXPECT_EQ(theBook.m_bookName, "New Name");
        EXPECT_EQ(theBook.m_owner, "New Owner");
        // The chapter list shows the typed name and owner in its own controls.
        EXPECT_EQ(Text(d, 1025), "New Name");
        EXPECT_EQ(Text(d, 1026), "New Owner");
        Press(d, IDOK);
    });
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<D*>(&d), nullptr);
        // Back from the chapter list, the information screen still shows the typed name.
        EXPECT_EQ(Text(d, D::kBookName), "New Name");
        Press(d, IDOK);
    });
    D screen(nullptr);
    Run(screen);
}

TEST_F(BookInfoDlgTest, JournalAndOptionsStoreTheFieldsFirstAndRefreshAfterwards) {
    // 10800 s over 3 mastered facts is 3600 s a fact. One fact to go makes 1.0 hours, and 10800 s
    // shows as 180 minutes.
    theBook.m_learnTime = 10800;  // an hour for each of the 3 mastered facts
    AddChapters(theBook, {{3, false, true}, {1, false, false}});
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kLearnTime), "180");
        EXPECT_EQ(Text(d, D::kEta), "1.0");
        Type(d, D::kCourse, "Course typed");
        Press(d, D::kJournal);
    });
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<CJournalDlg*>(&d), nullptr);
        // The journal finds the typed course already in the book. Cancelling the journal does not
        // undo that.
        EXPECT_EQ(theBook.m_course, "Course typed");
        Press(d, IDCANCEL);
    });
    Then([](Dialog& d) {
        Type(d, D::kPublisher, "Publisher typed");
        Press(d, D::kOptions);
    });
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<COptionsDlg*>(&d), nullptr);
        // Options, too, opens only after the typed publisher has been stored.
        EXPECT_EQ(theBook.m_publisher, "Publisher typed");
        // Clearing the learning time in Options must show up in the statistics once Options
        // closes.
        Press(d, COptionsDlg::kResetLearnTime);
        Press(d, IDOK);
    });
    // The statistics are computed afresh: no learning time left, so no ETA either.
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kLearnTime), "0");
        EXPECT_EQ(Text(d, D::kEta), "");
        // The rebuilt screen still shows the course typed earlier.
        EXPECT_EQ(Text(d, D::kCourse), "Course typed");
        Press(d, IDOK);
    });
    D screen(nullptr);
    Run(screen);
}

}  // namespace
}  // namespace ovelle
