/*
 * Builds the learning file information screen from a control table and keeps its text boxes in
 * step with theBook. On opening it settles how typed text is stored, builds the book's fonts and
 * brushes and fills every box. The descriptive boxes are tied to book fields through kFieldBoxes,
 * so showing and storing walk the same list. Each button that opens another screen first stores
 * the boxes into theBook, runs that screen modally, then rebuilds the fonts and shows the book
 * again, because the other screen may have changed the options or the facts.
 */
#include "screens/BookInfoDlg.h"

#include <string>

#include "model/Book.h"
#include "model/BookStats.h"
#include "model/BookText.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "screens/ChapterListDlg.h"
#include "screens/JournalDlg.h"
#include "screens/OptionsDlg.h"
#include "screens/ProgressDlg.h"

namespace ovelle {

namespace {

using D = CBookInfoDlg;

// Left half in dialog units: labels at x 8, and the editable boxes from x 92 to 226, just right of
// the 82-wide labels.
constexpr int kLabelX = 8;
constexpr int kLabelW = 82;
constexpr int kEditX = 92;
constexpr int kEditW = 134;
// Wide enough for six characters in the book's small font: "999999" minutes, "1234.5" hours.
constexpr int kStatLabelX = 238;
constexpr int kStatLabelW = 62;
constexpr int kStatEditX = 302;
constexpr int kStatEditW = 42;
// The statistics boxes show computed numbers, so they are read-only and right-aligned like figures
// in a table.
constexpr unsigned kStat = kReadOnly | kRight;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 10, 12},
    {-1, Ctl::Group, "", 18, 0, 317, 19},
    {-1, Ctl::Static, "Learning File Information", 22, 7, 309, 10, kCenter},
    {D::kCueRight, Ctl::CueBox, "", 339, 4, 10, 12},

    {-1, Ctl::Static, "File Owner", kLabelX, 26, kLabelW, 10},
    {D::kOwner, Ctl::Edit, "", kEditX, 24, kEditW, 12},
    {-1, Ctl::Static, "This File Created By", kLabelX, 41, kLabelW, 10},
    {D::kCreatedBy, Ctl::Edit, "", kEditX, 39, kEditW, 12},
    {-1, Ctl::Static, "File/Book Name", kLabelX, 56, kLabelW, 10},
    {D::kBookName, Ctl::Edit, "", kEditX, 54, kEditW, 12},
    {-1, Ctl::Static, "Authors", kLabelX, 71, kLabelW, 10},
    {D::kAuthors, Ctl::Edit, "", kEditX, 69, kEditW, 12},
    {-1, Ctl::Static, "Publisher", kLabelX, 86, kLabelW, 10},
    {D::kPublisher, Ctl::Edit, "", kEditX, 84, kEditW, 12},
    {-1, Ctl::Static, "Date of Publication", kLabelX, 101, kLabelW, 10},
    {D::kPubDate, Ctl::Edit, "", kEditX, 99, kEditW, 12},
    {-1, Ctl::Static, "ISBN", kLabelX, 116, kLabelW, 10},
    {D::kIsbn, Ctl::Edit, "", kEditX, 114, kEditW, 12},
    {-1, Ctl::Static, "Course", kLabelX, 131, kLabelW, 10},
    {D::kCourse, Ctl::Edit, "", kEditX, 129, kEditW, 12},
    {-1, Ctl::Static, "Overview", kLabelX, 146, kLabelW, 10},
    {D::kOverview, Ctl::Edit, "", kEditX, 144, kEditW, 58, kMultiLine | kWantReturn | kVScroll},

    {-1, Ctl::Group, "Statistics", 232, 20, 117, 112},
    {-1, Ctl::Static, "Time Editing", kStatLabelX, 34, kStatLabelW, 10},
    {D::kEditTime, Ctl::Edit, "", kStatEditX, 32, kStatEditW, 12, kStat},
    {-1, Ctl::Static, "Time Learning", kStatLabelX, 50, kStatLabelW, 10},
    {D::kLearnTime, Ctl::Edit, "", kStatEditX, 48, kStatEditW, 12, kStat},
    {-1, Ctl::Static, "Total NS Facts", kStatLabelX, 66, kStatLabelW, 10},
    {D::kTotal, Ctl::Edit, "", kStatEditX, 64, kStatEditW, 12, kStat},
    {-1, Ctl::Static, "NS Facts Mastered", kStatLabelX, 82, kStatLabelW, 10},
    {D::kMastered, Ctl::Edit, "", kStatEditX, 80, kStatEditW, 12, kStat},
    {-1, Ctl::Static, "NS Facts to Master", kStatLabelX, 98, kStatLabelW, 10},
    {D::kToMaster, Ctl::Edit, "", kStatEditX, 96, kStatEditW, 12, kStat},
    {-1, Ctl::Static, "ETA Hours", kStatLabelX, 114, kStatLabelW, 10},
    {D::kEta, Ctl::Edit, "", kStatEditX, 112, kStatEditW, 12, kStat},

    {D::kWorkWithChapters, Ctl::Button, "&Work with Chapters", 232, 140, 117, 18},
    {D::kJournal, Ctl::Button, "&Journal", 232, 164, 117, 14},
    {D::kOptions, Ctl::Button, "&Options", 232, 182, 117, 14},
    {D::kHelp, Ctl::Button, "&Help", 8, 208, 60, 14},
    {D::kProgress, Ctl::Button, "Pro&gress...", 72, 208, 60, 14},
    {IDOK, Ctl::DefButton, "&Done", 232, 206, 117, 16},
};

// 353 by 228 dialog units; the controls come from kControls.
constexpr DialogTemplate kTemplate{353, 228, kControls};

// The text boxes that show the book's fields, and the fields they show.
struct FieldBox {
    int id;
    // A pointer to a std::string member of MPT_Book, applied as theBook.*field both to show the
    // field and to write it back.
    std::string MPT_Book::*field;
};

// ShowInformation and StoreFields both walk this table, so a box added here is shown on opening
// and stored on every exit path without further code.
constexpr FieldBox kFieldBoxes[] = {
    {D::kOwner, &MPT_Book::m_owner},         {D::kCreatedBy, &MPT_Book::m_createdBy},
    {D::kBookName, &MPT_Book::m_bookName},   {D::kAuthors, &MPT_Book::m_authors},
    {D::kPublisher, &MPT_Book::m_publisher}, {D::kPubDate, &MPT_Book::m_pubDate},
    {D::kIsbn, &MPT_Book::m_isbn},           {D::kOverview, &MPT_Book::m_overview},
    {D::kCourse, &MPT_Book::m_course},
};

// These boxes only take the small font here; their values come from ComputeBookStats, not from a
// book field, so StoreFields never writes them back.
constexpr int kStatBoxes[] = {D::kEditTime, D::kLearnTime, D::kTotal,
                              D::kToMaster, D::kMastered,  D::kEta};

constexpr const char* kHelpText =
    "It is not necessary to enter any information here. It is very useful to at least enter a "
    "name for the File Owner and a name for the File/Book Name. This will help you to identify "
    "your files and prevent other people from accidentally using your files.\n\nThe Journal is "
    "simply a place to keep notes and ideas.\n\nOptions will let you set the options for this "
    "learning file, such as the font.\n\nWork with Chapters takes you to the next step, where "
    "you can enter chapters and facts.\n\nDone will return you to the Ovelle file open "
    "screen.\n\nOvelle automatically keeps track of how many minutes you spend editing facts and "
    "learning facts. The total number of NS facts for the book is also displayed. Editing and "
    "Learning time is displayed in minutes, and ETA (Estimated Time of Arrival) is displayed in "
    "hours.\n\nNS refers to 'Not Summary Chapter' facts. If you copy facts into a summary "
    "chapter, the facts in that chapter will not be included in this count.";

}  // namespace

// Each extra button is wired to its handler; Done and Esc reach OnOK and OnCancel through the base
// dialog instead.
CBookInfoDlg::CBookInfoDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kWorkWithChapters, [this] { OnWorkWithChapters(); });
    OnClicked(kJournal, [this] { OnJournal(); });
    OnClicked(kOptions, [this] { OnOptions(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    OnClicked(kProgress, [this] { OnProgress(); });
}

void CBookInfoDlg::OnInitDialog() {
    // The storage of typed text is matched to what the book already holds before any box is
    // filled, so text shown and text read back go through the same mapping.
    StoreTypedAsWindows1252(BookHoldsWindows1252(theBook));
    // Fonts and brushes must exist before ShowInformation hands m_smallFont and m_cueBrush to the
    // controls.
    theBook.CreateFontsAndBrushes();
    ShowInformation();
}

// Sets each box's font as well as its text, because it also runs after a screen that may have
// replaced the book's fonts.
void CBookInfoDlg::ShowInformation() {
    for (const FieldBox& box : kFieldBoxes) {
        SetControlFont(box.id, theBook.m_smallFont);
        SetDlgItemText(box.id, theBook.*box.field);
    }
    for (int id : kStatBoxes) {
        SetControlFont(id, theBook.m_smallFont);
    }
    // The counts are computed afresh from the whole book on every call, so after Work with
    // Chapters they include facts added or chapters marked mastered there.
    const BookStats stats = ComputeBookStats(theBook);
    SetDlgItemInt(kTotal, stats.totalNs);
    SetDlgItemInt(kMastered, stats.masteredNs);
    SetDlgItemInt(kToMaster, stats.toMasterNs);
    SetDlgItemInt(kEditTime, stats.editMinutes);
    SetDlgItemInt(kLearnTime, stats.learnMinutes);
    // The ETA arrives as ready-made text (up to six characters such as "1234.5" hours), so it is
    // set as text rather than as an integer.
    SetDlgItemText(kEta, stats.eta);
    SetCueColor(theBook.m_cueBrush);
    update();
}

// Copies every descriptive box into its book field, overwriting what was there; the statistics
// boxes are not part of the table and are never stored.
void CBookInfoDlg::StoreFields() {
    for (const FieldBox& box : kFieldBoxes) {
        theBook.*box.field = GetDlgItemText(box.id);
    }
}

// The boxes are stored before the screen ends, so edits typed here reach theBook when Done is
// pressed.
void CBookInfoDlg::OnOK() {
    StoreFields();
    EndDialog(IDOK);
}

// Esc does not close the screen: it is left only through its buttons.
void CBookInfoDlg::OnCancel() {}

// Fonts are rebuilt after the modal screen returns because Options, or any screen it leads to, may
// have changed the book's font or cue colour.
void CBookInfoDlg::RunAndRefresh(Dialog& screen) {
    screen.DoModal();
    theBook.CreateFontsAndBrushes();
    ShowInformation();
}

// Storing first lets the chapter list show the book name and owner as just typed here.
void CBookInfoDlg::OnWorkWithChapters() {
    StoreFields();
    CChapterListDlg chapters(this);
    RunAndRefresh(chapters);
}

void CBookInfoDlg::OnJournal() {
    StoreFields();
    CJournalDlg journal(this);
    RunAndRefresh(journal);
}

void CBookInfoDlg::OnOptions() {
    StoreFields();
    COptionsDlg options(this);
    RunAndRefresh(options);
}

// RunProgress is a free function rather than a Dialog, so it cannot go through RunAndRefresh; the
// same store, rebuild and show steps are repeated around it.
void CBookInfoDlg::OnProgress() {
    StoreFields();
    RunProgress(this);
    theBook.CreateFontsAndBrushes();
    ShowInformation();
}

void CBookInfoDlg::OnHelp() {
    // The help text is shown as a plain message; the screen's state is not touched.
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
