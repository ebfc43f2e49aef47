/*
 * Shows and edits the open book's settings. OnInitDialog copies theBook's values into the boxes,
 * showing the two times in whole minutes although they are stored in seconds. The colour, font,
 * logging, reset and directory buttons change theBook at once, while OnOK reads back only the four
 * speeds, the media directory, the editing time and the indent spaces. Esc does nothing, so
 * whatever the buttons changed stays even though Done is the only way out. Each colour or font
 * change goes through RefreshLooks, so the samples always show the rebuilt drawing objects.
 */
#include "screens/OptionsDlg.h"

#include <cstdint>
#include <optional>
#include <string>

#include "media/core/BookMediaDir.h"
#include "model/Book.h"
#include "model/LoadStore.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
#include "platform/Services.h"
#include "screens/ParseLeadingInt.h"

namespace ovelle {

namespace {

using D = COptionsDlg;

// Shared columns for the four speed rows, so every label and box lines up.
constexpr int kSpeedLabelX = 12;
constexpr int kSpeedLabelW = 118;
constexpr int kSpeedEditX = 134;
constexpr int kSpeedEditW = 36;

// The editing time box takes typing and is read back on Done; the learning time box is read-only
// and only the reset button changes it.
constexpr ControlSpec kControls[] = {
    {-1, Ctl::Group, "", 4, 0, 345, 19},
    {-1, Ctl::Static, "Options", 8, 7, 337, 10, kCenter},

    {-1, Ctl::Group, "Set Reading Speed (milliseconds)", 4, 22, 172, 78},
    {-1, Ctl::Static, "Question Display per Character", kSpeedLabelX, 36, kSpeedLabelW, 10},
    {D::kQMsPerChar, Ctl::Edit, "", kSpeedEditX, 34, kSpeedEditW, 12},
    {-1, Ctl::Static, "Question Minimum Display Time", kSpeedLabelX, 52, kSpeedLabelW, 10},
    {D::kQMinMs, Ctl::Edit, "", kSpeedEditX, 50, kSpeedEditW, 12},
    {-1, Ctl::Static, "Answer Display per Character", kSpeedLabelX, 68, kSpeedLabelW, 10},
    {D::kAMsPerChar, Ctl::Edit, "", kSpeedEditX, 66, kSpeedEditW, 12},
    {-1, Ctl::Static, "Answer Minimum Display Time", kSpeedLabelX, 84, kSpeedLabelW, 10},
    {D::kAMinMs, Ctl::Edit, "", kSpeedEditX, 82, kSpeedEditW, 12},

    {-1, Ctl::Group, "Time (minutes)", 4, 104, 172, 50},
    {D::kEditTime, Ctl::Edit, "", 12, 118, 36, 12, kRight},
    {D::kResetEditTime, Ctl::Button, "Reset &Editing Time to Zero", 54, 117, 116, 14},
    {D::kLearnTime, Ctl::Edit, "", 12, 136, 36, 12, kReadOnly | kRight},
    {D::kResetLearnTime, Ctl::Button, "Reset &Learning Time to Zero", 54, 135, 116, 14},

    {D::kLogging, Ctl::Check, "&Automatic Logging of User Learning Activity", 6, 158, 176, 12},
    {-1, Ctl::Static, "Spaces per Chapter Indent Level (max 9)", 6, 176, 140, 10},
    {D::kIndentSpaces, Ctl::Edit, "", 148, 174, 28, 12},

    {-1, Ctl::Group, "Color Cue and Font", 182, 22, 167, 160},
    {D::kCueSample, Ctl::CueBox, "", 190, 35, 44, 14},
    {D::kChangeColorCue, Ctl::Button, "Change Color C&ue", 240, 35, 102, 14},
    {D::kChangeFont, Ctl::Button, "Change &Font", 190, 56, 152, 14},
    {D::kFontFace, Ctl::Edit, "", 190, 75, 152, 12, kReadOnly | kCenter},
    {D::kFontSample, Ctl::Edit, "", 190, 92, 152, 84, kReadOnly | kCenter | kMultiLine},

    {-1, Ctl::Group, "Location of Multimedia Files for this Book", 4, 190, 252, 34},
    {D::kMediaDir, Ctl::Edit, "", 10, 204, 170, 12, kReadOnly},
    {D::kChooseDirectory, Ctl::Button, "Choose &Directory", 184, 203, 66, 14},

    {D::kHelp, Ctl::Button, "&Help", 262, 190, 87, 14},
    {IDOK, Ctl::DefButton, "&Done", 262, 208, 87, 16},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

// The help names the folder the logs really go to: the user's own data folder, not the
// program's (which is read-only once installed).
constexpr const char* kHelpBeforeLogFolder =
    "During the Review learning activity, you can see the facts like a slide show. The reading "
    "speed is used to determine how fast the facts will be shown. You can change the reading "
    "speed at any time while doing Review. If you are not certain what values to put here, then "
    "just accept the default values.\n\nThe Automatic Activity Logging will keep a log file of "
    "your editing and learning activities in a format which you can load into a spreadsheet or "
    "word processor for detailed analysis. The file is called 'FileOwner.txt' and is located in "
    "your own data folder:\n\n";
// The help is split in two so OnHelp can put Svc().dataDir, the folder where logs are written,
// between the halves.
constexpr const char* kHelpAfterLogFolder =
    "\n\nThere is a separate log file "
    "created for each user.\n\nOvelle keeps track of the minutes you spend learning and editing "
    "facts. You can reset these values to zero. This is useful if you get a learning file from "
    "someone else. You can also manually adjust the Editing time.\n\nThe Chapter indent space "
    "count is used when displaying the list of chapters.\n\nThe Color Cue is shown at the top of "
    "each screen. It is a memory aid. It is good to choose a separate color for each topic you "
    "study.\n\nThe Font is used in two ways. On general information screens it will be made "
    "smaller automatically. In learning and editing activities it will be exactly as shown by "
    "the example text.\n\nYou can use pictures (bmp), sounds (wav) or videos (avi) in your "
    "learning files. They must all be located in one directory for each learning file you use. "
    "If you move them you must tell the book where to find them.";

// Minutes typed into the editing time box, as seconds; the product stops at the 32-bit range.
std::int32_t MinutesToSeconds(std::int32_t minutes) {
    // Worked in 64 bits so the multiply itself cannot overflow: 40,000,000 minutes gives
    // 2,400,000,000 seconds, above INT32_MAX, so INT32_MAX is returned.
    const std::int64_t seconds = static_cast<std::int64_t>(minutes) * 60;
    if (seconds > INT32_MAX) {
        return INT32_MAX;
    }
    if (seconds < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(seconds);
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kChangeColorCue, [this] { OnChangeColorCue(); });
    OnClicked(kChangeFont, [this] { OnChangeFont(); });
    OnClicked(kLogging, [this] { OnLoggingClicked(); });
    OnClicked(kResetEditTime, [this] { OnResetEditingTime(); });
    OnClicked(kResetLearnTime, [this] { OnResetLearningTime(); });
    OnClicked(kChooseDirectory, [this] { OnChooseDirectory(); });
    OnClicked(kHelp, [this] { OnHelp(); });
}

void COptionsDlg::OnInitDialog() {
    SetDlgItemInt(kQMsPerChar, theBook.m_qMsPerChar);
    SetDlgItemInt(kQMinMs, theBook.m_qMinMs);
    SetDlgItemInt(kAMsPerChar, theBook.m_aMsPerChar);
    SetDlgItemInt(kAMinMs, theBook.m_aMinMs);
    // Integer division drops leftover seconds: 150 stored seconds show as 2, and pressing Done
    // unchanged stores 120 back.
    SetDlgItemInt(kEditTime, theBook.m_editTime / 60);
    // Shown the same way but never read back in OnOK.
    SetDlgItemInt(kLearnTime, theBook.m_learnTime / 60);
    SetDlgItemInt(kIndentSpaces, theBook.m_indentSpaces);
    RefreshLooks();
    SetDlgItemText(kFontSample, "The font looks like this.");
    SetDlgItemText(kMediaDir, theBook.m_mediaDir);
    SetCheck(kLogging, theBook.m_logging != 0);
}

void COptionsDlg::RefreshLooks() {
    // Rebuilds from the current theBook fields before the samples pick up m_font and m_cueBrush;
    // update() then repaints the cue box with the new brush.
    theBook.CreateFontsAndBrushes();
    SetControlFont(kFontSample, theBook.m_font);
    SetDlgItemText(kFontFace, theBook.m_fontFace);
    SetCueColor(theBook.m_cueBrush);
    update();
}

void COptionsDlg::OnOK() {
    // Text such as "12 ms" gives 12, and an empty box gives 0.
    theBook.m_qMsPerChar = ParseLeadingInt(GetDlgItemText(kQMsPerChar));
    theBook.m_qMinMs = ParseLeadingInt(GetDlgItemText(kQMinMs));
    theBook.m_aMsPerChar = ParseLeadingInt(GetDlgItemText(kAMsPerChar));
    theBook.m_aMinMs = ParseLeadingInt(GetDlgItemText(kAMinMs));
    // The box is read-only, so this is whatever OnInitDialog or OnChooseDirectory last put there.
    theBook.m_mediaDir = GetDlgItemText(kMediaDir);
    // A typed minute count is turned into seconds, clamped to the 32-bit range.
    theBook.m_editTime = MinutesToSeconds(ParseLeadingInt(GetDlgItemText(kEditTime)));
    theBook.m_indentSpaces = ParseLeadingInt(GetDlgItemText(kIndentSpaces));
    EndDialog(IDOK);
}

// The screen has no cancel: it is left only with Done.
void COptionsDlg::OnCancel() {}

void COptionsDlg::OnChangeColorCue() {
    // An empty result means the colour dialog was dismissed, and the cue stays as it was.
    const std::optional<std::uint32_t> color = Svc().dialogs->ChooseColor(theBook.m_colorCue);
    if (!color) {
        return;
    }
    theBook.m_colorCue = *color;
    RefreshLooks();
}

void COptionsDlg::OnChangeFont() {
    // The current font is offered as the start; RefreshLooks runs whether or not a new font was
    // chosen.
    const std::optional<LogFont> font = Svc().dialogs->ChooseFont(theBook.MakeLogFont());
    if (font) {
        theBook.SetFontFields(*font);
    }
    RefreshLooks();
}

void COptionsDlg::OnLoggingClicked() {
    // Written at the click rather than in OnOK, and no other code here changes it.
    theBook.m_logging = GetCheck(kLogging) ? 1 : 0;
}

void COptionsDlg::OnResetEditingTime() {
    // Both the book and the box go to zero; Done then reads the "0" back and stores 0 again.
    theBook.m_editTime = 0;
    SetDlgItemText(kEditTime, "0");
}

void COptionsDlg::OnResetLearningTime() {
    theBook.m_learnTime = 0;
    SetDlgItemText(kLearnTime, "0");
}

void COptionsDlg::OnChooseDirectory() {
    Svc().dialogs->Tell(
        "Please choose any file in the directory where you keep the multimedia files for this "
        "book! ");
    FileDialogRequest request;
    // Starts in the book's stored media folder and falls back to BookFolder() when that yields an
    // empty path.
    request.initialDir = BookMediaDir(theBook.m_mediaDir, theBook.m_fileName);
    if (request.initialDir.empty()) {
        request.initialDir = BookFolder();
    }
    // A filter in "description|pattern||" form that lets any file be picked.
    request.filter = "All Files (*.*)|*.*||";
    request.initialName = "*.*";
    const std::optional<std::string> chosen = Svc().dialogs->ChooseFile(request);
    if (!chosen) {
        return;
    }
    // Only the chosen file's folder is kept; the file itself is just a means of pointing at that
    // folder.
    theBook.m_mediaDir = DirectoryPart(*chosen);
    SetDlgItemText(kMediaDir, theBook.m_mediaDir);
}

void COptionsDlg::OnHelp() {
    // Joins the two help halves around the user's data folder.
    Svc().dialogs->Tell(kHelpBeforeLogFolder + Svc().dataDir + kHelpAfterLogFolder);
}

}  // namespace ovelle
