/*
 * Lays out the chapter information dialog and copies chapter fields into and out of it. The dialog
 * is itself a ChapterInfoValues: the caller sets those members before DoModal and reads them after
 * IDOK, and InfoValuesOf and SetInfoValues move them between a chapter and that value. The check
 * boxes update their members on every click, while the text boxes and the indent box are read only
 * when Done is pressed. The values as the dialog opened are kept in m_saved, which an empty
 * description puts back. ParseIndentLevel checks the indent text without touching any control.
 */
#include "screens/ChapterInfoDlg.h"

#include <cctype>

#include "model/Book.h"
#include "model/BookText.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "screens/OptionsDlg.h"

namespace ovelle {

namespace {

using D = CChapterInfoDlg;

// Labels sit at x 8 and are 60 wide; the wide text fields start at x 70 and run 275 units to x
// 345.
constexpr int kLabelX = 8;
constexpr int kLabelW = 60;
constexpr int kFieldX = 70;
constexpr int kFieldW = 275;
// Room for one or two characters of the book's small font.
constexpr int kShortW = 18;
// The explanatory notes start just right of the short boxes and end at x 345: 70 + 18 + 6 = 94, so
// each note is 345 - 94 = 251 wide.
constexpr int kNoteX = kFieldX + kShortW + 6;
constexpr int kNoteW = 345 - kNoteX;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 10, 12},
    {-1, Ctl::Group, "", 18, 0, 317, 19},
    {-1, Ctl::Static, "Chapter Information", 22, 7, 309, 10, kCenter},
    {D::kCueRight, Ctl::CueBox, "", 339, 4, 10, 12},

    {-1, Ctl::Static, "Description", kLabelX, 30, kLabelW, 10},
    {D::kDescription, Ctl::Edit, "", kFieldX, 28, kFieldW, 14},

    {-1, Ctl::Static, "Indent Level", kLabelX, 52, kLabelW, 10},
    {D::kIndent, Ctl::Edit, "", kFieldX, 50, kShortW, 14, kNoHScroll},
    {-1, Ctl::Static,
     "(The number of blank spaces in the book Options will be put in front of the chapter "
     "description for each indent level)",
     kNoteX, 49, kNoteW, 18},

    {-1, Ctl::Static, "U-Status", kLabelX, 76, kLabelW, 10},
    {D::kUStatus, Ctl::Edit, "", kFieldX, 74, kShortW, 14, kNoHScroll},
    {-1, Ctl::Static,
     "(Use anything which fits here to mean whatever you want. For example, a plus sign '+' or "
     "'ok' could mean 'checked with expert'.)",
     kNoteX, 73, kNoteW, 18},

    {-1, Ctl::Static, "Summary :", kLabelX, 99, kLabelW, 10},
    {D::kSummary, Ctl::Check,
     "&Summary chapter - don't add the facts in this chapter to book total facts", kFieldX, 97,
     kFieldW, 12},
    {-1, Ctl::Static, "Mastered >", kLabelX, 115, kLabelW, 10},
    {D::kMastered, Ctl::Check, "I have &Mastered the facts in this chapter", kFieldX, 113, kFieldW,
     12},

    {-1, Ctl::Static, "Prompt", kLabelX, 134, kLabelW, 10},
    {D::kPrompt, Ctl::Edit, "", kFieldX, 132, kFieldW, 14},

    {D::kHelp, Ctl::Button, "&Help", 4, 156, 60, 16},
    {D::kOptions, Ctl::Button, "&Options", 70, 156, 60, 16},
    {D::kCancel, Ctl::Button, "Cance&l", 215, 156, 64, 16},
    {IDOK, Ctl::DefButton, "&Done", 285, 156, 64, 16},
};

// 353 by 176 dialog units; the controls come from kControls.
constexpr DialogTemplate kTemplate{353, 176, kControls};

// Shown when Done finds an empty description; the dialog then puts back every value as it was on
// opening and stays open.
constexpr const char* kNoDescription =
    "You did not enter a description for the chapter!\n\nThe chapter will not be changed. A "
    "description is required for every chapter.\n\nIf you wish to remove a chapter you can use "
    "the 'Delete' button in the chapter list.\n\nYou can Cancel this screen with the cancel "
    "button.";

constexpr const char* kHelpText =
    "The chapter Description is simply the name of the chapter.\n\nThe Indent Level makes it "
    "easy to put blank spaces in front of the chapter description. The number of spaces per "
    "indent level is changed using the Options button.\n\nThe U-Status can be anything which "
    "fits in the space provided. It can mean anything you wish. You can use different "
    "characters for different meanings. For instance, you could use '?' to indicate that you "
    "think there may be errors in a chapter, and '#' to mark a chapter which you find "
    "particularly interesting.\n\nSummary is usually used if you copy the facts from several "
    "chapters into one big chapter. In any case, the facts in a Summary chapter will not be "
    "used to calculate your ETA (Estimated Time of Arrival).\n\nMastered is used to help you "
    "keep track of your learning. Use this, if you feel you have mastered the facts in a "
    "chapter. This information is used to calculate your ETA.\n\nThe Prompt will be shown when "
    "you start the learning exercises. This could be instructions (What is the word for...?), "
    "a motivational message (Relax and Concentrate) or nothing.\n\n";

// The range ParseIndentLevel accepts; its refusal message names 0 and 9 in its text, so both
// places must agree.
constexpr std::int32_t kMinIndent = 0;
constexpr std::int32_t kMaxIndent = 9;

}  // namespace

// Blanks are trimmed at both ends, then one optional sign, then digits only. Traces: " 3 " gives
// 3, "+0" and "-0" give 0, "-1" and "12" get the range message, "", "+" and "3a" get the integer
// message. `value` is written only on success.
std::string ParseIndentLevel(const std::string& text, std::int32_t& value) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && isBlank(text[i])) {
        ++i;
    }
    while (end > i && isBlank(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only blanks, or a sign with nothing after it, leaves no digits to read.
    if (i == end) {
        return "Please enter an integer.";
    }
    std::int64_t number = 0;
    bool tooBig = false;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return "Please enter an integer.";
        }
        // Accumulation stops once the number reaches 1,000,000,000, which keeps it below 10^10 and
        // well inside int64_t; the remaining characters are still checked as digits, so
        // "99999999999x" gets the integer message, not the range message.
        if (number < 1'000'000'000) {
            number = number * 10 + (text[i] - '0');
        } else {
            tooBig = true;
        }
    }
    if (negative) {
        number = -number;
    }
    // tooBig covers the capped numbers, so "-99999999999" is refused by range and never wraps into
    // a small value.
    if (tooBig || number < kMinIndent || number > kMaxIndent) {
        return "Please enter an integer between 0 and 9.";
    }
    value = static_cast<std::int32_t>(number);
    return "";
}

// Together with SetInfoValues, the only place the six fields are copied; a field added to
// ChapterInfoValues has to be added to both.
ChapterInfoValues InfoValuesOf(const MPT_Chapter& chapter) {
    return {chapter.m_description, chapter.m_prompt,  chapter.m_uStatus,
            chapter.m_indent,      chapter.m_summary, chapter.m_mastered};
}

void SetInfoValues(MPT_Chapter& chapter, const ChapterInfoValues& values) {
    chapter.m_description = values.m_description;
    chapter.m_prompt = values.m_prompt;
    chapter.m_uStatus = values.m_uStatus;
    chapter.m_indent = values.m_indent;
    chapter.m_summary = values.m_summary;
    chapter.m_mastered = values.m_mastered;
}

// The check boxes write their members as they are clicked, so OnOptions can set the boxes again
// from those members without losing a change.
CChapterInfoDlg::CChapterInfoDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kSummary, [this] { m_summary = GetCheck(kSummary) ? 1 : 0; });
    OnClicked(kMastered, [this] { m_mastered = GetCheck(kMastered) ? 1 : 0; });
    OnClicked(kHelp, [this] { OnHelp(); });
    OnClicked(kOptions, [this] { OnOptions(); });
}

void CChapterInfoDlg::OnInitDialog() {
    StoreTypedAsWindows1252(BookHoldsWindows1252(theBook));
    // Taken before anything is shown, so m_saved holds exactly the values the caller put into the
    // dialog.
    m_saved = Values();
    ApplyFonts();
    ShowValues();
}

// Pushes all six members into the controls; runs on opening and again when an empty description
// restores m_saved.
void CChapterInfoDlg::ShowValues() {
    SetDlgItemText(kDescription, m_description);
    SetDlgItemText(kPrompt, m_prompt);
    SetDlgItemText(kUStatus, m_uStatus);
    SetDlgItemInt(kIndent, m_indent);
    SetCheck(kSummary, m_summary != 0);
    SetCheck(kMastered, m_mastered != 0);
}

// Rebuilds the book's fonts before using them, so it also serves after the options screen has
// changed the font or cue colour.
void CChapterInfoDlg::ApplyFonts() {
    theBook.CreateFontsAndBrushes();
    for (const int id : {kDescription, kPrompt, kUStatus, kIndent}) {
        SetControlFont(id, theBook.m_smallFont);
    }
    SetCueColor(theBook.m_cueBrush);
}

// On success m_indent holds the new level; on refusal m_indent keeps its previous value and the
// keyboard goes to the indent box for correction.
bool CChapterInfoDlg::ReadIndent() {
    const std::string refusal = ParseIndentLevel(GetDlgItemText(kIndent), m_indent);
    if (refusal.empty()) {
        return true;
    }
    Svc().dialogs->Tell(refusal, MsgIcon::Exclamation);
    FocusControl(kIndent);
    return false;
}

// The indent is read first: a refused indent leaves every member unchanged and the dialog open. An
// empty description then puts back all the values as opened, including the indent just read and
// both check boxes, so every edit on the screen is dropped.
void CChapterInfoDlg::OnOK() {
    if (!ReadIndent()) {
        return;
    }
    m_description = GetDlgItemText(kDescription);
    m_prompt = GetDlgItemText(kPrompt);
    m_uStatus = GetDlgItemText(kUStatus);
    if (m_description.empty()) {
        Svc().dialogs->Tell(kNoDescription);
        Values() = m_saved;
        ShowValues();
        return;
    }
    EndDialog(IDOK);
}

void CChapterInfoDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

// Only the fonts, cue colour and check boxes are set again; the text boxes keep whatever was typed
// before Options was opened.
void CChapterInfoDlg::OnOptions() {
    COptionsDlg options(this);
    options.DoModal();
    ApplyFonts();
    SetCheck(kSummary, m_summary != 0);
    SetCheck(kMastered, m_mastered != 0);
    update();
}

}  // namespace ovelle
