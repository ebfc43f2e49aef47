// Every screen of the program, opened on a small book: a screen reader can name each control
// that takes input or acts, the keyboard reaches it, and no caption is cut. The suite runs
// once at the normal scale and once more with QT_SCALE_FACTOR=2 (ctest: *_scale2).
//
// A new screen joins by adding one line to kScreens.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "activities/AnswerOptionsDlg.h"
#include "activities/CplTestDlg.h"
#include "activities/DueFactsDlg.h"
#include "activities/LearnDlg.h"
#include "activities/ReviewDlg.h"
#include "activities/SpacedReviewDlg.h"
#include "app/WelcomeDlg.h"
#include "media/LargePictureDlg.h"
#include "media/PictureDlg.h"
#include "model/Book.h"
#include "screens/AboutDlg.h"
#include "screens/BookInfoDlg.h"
#include "screens/ChapterInfoDlg.h"
#include "screens/ChapterListDlg.h"
#include "screens/DeckImportDlg.h"
#include "screens/FactEditDlg.h"
#include "screens/FactListDlg.h"
#include "screens/JournalDlg.h"
#include "screens/OptionsDlg.h"
#include "screens/ProgressDlg.h"
#include "screens/SearchDlg.h"
#include "screens/TestOptionsDlg.h"
#include "tests/screens/EditingBook.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {
namespace {

struct ScreenEntry {
    const char* name;
    std::function<std::unique_ptr<Dialog>()> open;
};

// Test names and failure messages show the screen's name.
void PrintTo(const ScreenEntry& entry, std::ostream* out) {
    *out << entry.name;
}

template <typename T>
std::unique_ptr<Dialog> Open() {
    return std::make_unique<T>(nullptr);
}

// The picture windows need a picture: a small bitmap in the book's multimedia directory.
MediaPath SmallPicture() {
    const std::string file = theBook.m_mediaDir + "small.bmp";
    test::WriteSmallBitmap(file);
    return MediaPath{file, file};
}

std::unique_ptr<Dialog> OpenPicture() {
    return std::make_unique<CPictureDlg>(nullptr, SmallPicture(), PictureForm::Modal,
                                         LargeView::Offered);
}

std::unique_ptr<Dialog> OpenLargePicture() {
    return std::make_unique<CLargePictureDlg>(SmallPicture());
}

// The spaced review screens need the review file of a book saved under a name: one beside the
// multimedia directory, with the current chapter included, so a fact is due.
std::unique_ptr<memory::SpacedReview> OpenReview() {
    theBook.m_fileName = theBook.m_mediaDir + "book.sdz";
    memory::OpenReport report;
    std::unique_ptr<memory::SpacedReview> review =
        memory::SpacedReview::Open(theBook.m_fileName, theBook, report);
    review->SetIncluded(theBook.m_curChapter, true);
    return review;
}

// The due facts screen works on a review its caller keeps; this one keeps its own.
struct KeptReview {
    std::unique_ptr<memory::SpacedReview> review = OpenReview();
};
class OwnDueFactsDlg : private KeptReview, public CDueFactsDlg {
public:
    OwnDueFactsDlg() : CDueFactsDlg(nullptr, *review) {}
};

// One line per screen.
const ScreenEntry kScreens[] = {
    {"Welcome", Open<CWelcomeDlg>},
    {"About", Open<CAboutDlg>},
    {"BookInfo", Open<CBookInfoDlg>},
    {"Options", Open<COptionsDlg>},
    {"ChapterList", Open<CChapterListDlg>},
    {"ChapterInfo", Open<CChapterInfoDlg>},
    {"FactList", Open<CFactListDlg>},
    {"FactEdit", Open<CFactEditDlg>},
    {"Journal", Open<CJournalDlg>},
    {"Search", Open<CSearchDlg>},
    {"TestOptions", Open<CTestOptionsDlg>},
    {"Learn", Open<CLearnDlg>},
    {"CplTest", Open<CCplTestDlg>},
    {"AnswerOptions", Open<CAnswerOptionsDlg>},
    {"Review", Open<CReviewDlg>},
    {"SpacedReview", [] { return std::make_unique<CSpacedReviewDlg>(nullptr, OpenReview()); }},
    {"DueFacts", [] { return std::make_unique<OwnDueFactsDlg>(); }},
    {"Picture", OpenPicture},
    {"LargePicture", OpenLargePicture},
    {"DeckImport", [] { return std::make_unique<CDeckImportDlg>(nullptr, std::size_t{0}); }},
    {"Progress", Open<CProgressDlg>},
};

QString Describe(const QWidget* w) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->accessibleName());
}

bool TakesInputOrActs(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
            return true;
        default:
            return false;
    }
}

// Walks the screen's accessibility tree as a screen reader does; returns the problems found.
void WalkAccessible(QAccessibleInterface* node, std::vector<std::string>& problems, int& seen) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        const QAccessible::Role role = child->role();
        auto* widget = qobject_cast<QWidget*>(child->object());
        if (TakesInputOrActs(role) && widget && widget->isVisible()) {
            ++seen;
            if (child->text(QAccessible::Name).trimmed().isEmpty())
                problems.push_back("unnamed: " + Describe(widget).toStdString());
            if (widget->isEnabled() && !(widget->focusPolicy() & Qt::TabFocus))
                problems.push_back("not reached by Tab: " + Describe(widget).toStdString());
        }
        // A list's lines and a box's scroll bars belong to their control.
        if (role != QAccessible::List && role != QAccessible::EditableText)
            WalkAccessible(child, problems, seen);
    }
}

// The room a control's text has, and the room the text needs, at the control's own font.
void CheckFits(QWidget* w, std::vector<std::string>& problems) {
    QRect room;
    QString text;
    int flags = Qt::TextShowMnemonic;
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        text = button->text();
        flags |= Qt::AlignCenter;
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        text = check->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        room = label->contentsRect();
        text = label->text();
        flags |= (label->wordWrap() ? Qt::TextWordWrap : 0) | int(label->alignment());
        if (label->textFormat() == Qt::PlainText)
            flags &= ~Qt::TextShowMnemonic;
    } else {
        return;
    }
    if (text.isEmpty())
        return;
    const QFontMetrics fm(w->font());
    const QRect needed =
        fm.boundingRect(QRect(room.topLeft(), QSize(room.width(), 100000)), flags, text);
    if (needed.width() > room.width() || needed.height() > room.height()) {
        problems.push_back(QStringLiteral("cut: %1 needs %2x%3, has %4x%5")
                               .arg(Describe(w))
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(room.width())
                               .arg(room.height())
                               .toStdString());
    }
}

class EveryScreenChecks : public ScreenTest {};

class EveryScreen : public ScreenTest, public ::testing::WithParamInterface<ScreenEntry> {
protected:
    EveryScreen() {
        FillBook(3, 4);
        theBook.m_curChapter = 1;
        theBook.m_owner = "Sam Learner";
        theBook.m_bookName = "World Capitals and Basic Spanish";
        theBook.m_mediaDir = dir.Path() + "/";
    }

    // Opens the screen, runs `check` on it as it shows, and closes it without changing anything.
    void OnScreen(const std::function<void(Dialog&)>& check) {
        std::unique_ptr<Dialog> screen = GetParam().open();
        Then([&](Dialog& d) {
            check(d);
            d.EndDialog(IDCANCEL);
        });
        Run(*screen);
    }
};

TEST_P(EveryScreen, NamesEveryControlForScreenReadersAndReachesItByKeyboard) {
    OnScreen([](Dialog& d) {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&d);
        ASSERT_NE(root, nullptr);
        std::vector<std::string> problems;
        int seen = 0;
        WalkAccessible(root, problems, seen);
        EXPECT_GT(seen, 0) << "the walk found no control at all";
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    });
}

TEST_P(EveryScreen, EveryCaptionFitsItsControl) {
    OnScreen([](Dialog& d) {
        std::vector<std::string> problems;
        int checked = 0;
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != &d)
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) {
                ++checked;
                CheckFits(w, problems);
            }
        }
        EXPECT_GT(checked, 0);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    });
}

TEST_P(EveryScreen, FocusStartsWhereTheUserCanActNotInAReadOnlyBox) {
    OnScreen([](Dialog& d) {
        QWidget* focus = d.focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        EXPECT_TRUE(focus->isEnabled());
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            EXPECT_FALSE(line->isReadOnly()) << Describe(focus).toStdString();
        }
        if (auto* multi = qobject_cast<QPlainTextEdit*>(focus)) {
            EXPECT_FALSE(multi->isReadOnly()) << Describe(focus).toStdString();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(, EveryScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& entry) { return std::string(entry.param.name); });

// The two checks above find what they look for: a screen with a cut caption of each kind and a
// box with no name.
constexpr ControlSpec kFaultyControls[] = {
    {-1, Ctl::Static, "A label far too long for its place", 4, 4, 30, 8},
    {1, Ctl::Button, "A button caption far too long", 4, 20, 30, 14},
    {2, Ctl::Check, "A check box caption far too long", 4, 40, 30, 10},
    {3, Ctl::Edit, "", 50, 60, 40, 12},
    {4, Ctl::Button, "Fits", 100, 4, 60, 14},
};

class FaultyDlg : public Dialog {
public:
    FaultyDlg() : Dialog(nullptr, DialogTemplate{200, 100, kFaultyControls}) {}
};

TEST_F(EveryScreenChecks, FindCutCaptionsAndUnnamedControls) {
    FaultyDlg dlg;
    Then([](Dialog& d) {
        std::vector<std::string> cut;
        for (QWidget* w : d.findChildren<QWidget*>())
            CheckFits(w, cut);
        EXPECT_EQ(cut.size(), 3u) << ::testing::PrintToString(cut);
        std::vector<std::string> unnamed;
        int seen = 0;
        WalkAccessible(QAccessible::queryAccessibleInterface(&d), unnamed, seen);
        EXPECT_EQ(seen, 4);
        ASSERT_EQ(unnamed.size(), 1u) << ::testing::PrintToString(unnamed);
        EXPECT_NE(unnamed[0].find("QLineEdit 3"), std::string::npos) << unnamed[0];
        d.EndDialog(IDCANCEL);
    });
    Run(dlg);
}

// The *_scale2 run must really be at scale 2, or it proves nothing.
TEST(Scale, TheScaleFactorAskedForIsInForce) {
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    const double expected = asked.isEmpty() ? 1.0 : asked.toDouble();
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), expected);
}

}  // namespace
}  // namespace ovelle::test
