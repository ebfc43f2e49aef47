/*
 * Shows the four answer-checking options as check boxes over the profile. OnInitDialog loads the
 * stored options into the boxes. OnOK reads them back and saves them, closing the screen only when
 * the save succeeds, and leaves the saved set in m_options for the caller.
 */
#include "activities/AnswerOptionsDlg.h"

#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

using D = CAnswerOptionsDlg;

// The four option check boxes share this left edge and width, one every 16 units down.
constexpr int kCheckX = 16;
constexpr int kCheckW = 246;

constexpr ControlSpec kControls[] = {
    {-1, Ctl::Static,
     "How I check the answers you type in Learn and CPL Test, for every learning file. With "
     "every box clear, an answer is right only when it is exactly the stored answer.",
     8, 8, 254, 26},
    {D::kIgnoreCase, Ctl::Check, "Ignore upper and lower &case (ÉTÉ is été)", kCheckX, 40, kCheckW,
     12},
    {D::kIgnoreAccents, Ctl::Check, "Ignore &accents and other marks (Köln is Koln)", kCheckX, 56,
     kCheckW, 12},
    {D::kIgnoreSpaces, Ctl::Check, "Ignore extra &spaces and punctuation at the end", kCheckX, 72,
     kCheckW, 12},
    {D::kAlternatives, Ctl::Check, "Accept any &one of several answers separated by ;", kCheckX, 88,
     kCheckW, 12},
    {D::kHelp, Ctl::Button, "&Help", 8, 110, 54, 16},
    {D::kCancel, Ctl::Button, "Cance&l", 148, 110, 54, 16},
    {D::kDone, Ctl::DefButton, "&Done", 208, 110, 54, 16},
};

// The dialog's width and height, followed by the control list above.
constexpr DialogTemplate kTemplate{270, 132, kControls};

constexpr const char* kHelpText =
    "These options change only whether a typed answer counts as right; a right answer counts, "
    "and a wrong one goes to the CPL file, as always.\n\nIgnore upper and lower case: \"ÉTÉ\" "
    "is right for \"été\", and \"STRASSE\" for \"Straße\".\n\nIgnore accents and other marks: "
    "\"aleman\" is right for \"alemán\"; letters of their own, such as \"ß\", \"ø\" or \"ł\", "
    "still count. Points and tone marks (Hebrew, Vietnamese) and the voicing marks of kana are "
    "marks too.\n\nIgnore extra spaces and punctuation at the end: \" Paris \" and \"Paris.\" "
    "are right for \"Paris\".\n\nAccept any one of several answers: for the stored answer "
    "\"car; automobile\", \"car\" and \"automobile\" are right, and so is the whole answer.";

// The profile's own error text is appended to this message.
constexpr const char* kCannotSave = "I cannot save the answer checking options in Ovelle.ini:\n";

}  // namespace

CAnswerOptionsDlg::CAnswerOptionsDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kHelp, [this] { OnHelp(); });
}

void CAnswerOptionsDlg::OnInitDialog() {
    // m_options is filled here too, so after Cancel it still holds the stored options.
    m_options = LoadAnswerOptions(*Svc().profile);
    SetCheck(kIgnoreCase, m_options.ignoreCase);
    SetCheck(kIgnoreAccents, m_options.ignoreAccents);
    SetCheck(kIgnoreSpaces, m_options.ignoreSpaces);
    SetCheck(kAlternatives, m_options.alternatives);
}

void CAnswerOptionsDlg::OnOK() {
    // Built fresh from the four boxes, so every option comes from what the screen shows.
    AnswerOptions chosen;
    chosen.ignoreCase = GetCheck(kIgnoreCase);
    chosen.ignoreAccents = GetCheck(kIgnoreAccents);
    chosen.ignoreSpaces = GetCheck(kIgnoreSpaces);
    chosen.alternatives = GetCheck(kAlternatives);
    Profile& profile = *Svc().profile;
    if (!SaveAnswerOptions(profile, chosen)) {
        // The screen stays, so the learner can try again or leave with Cancel.
        Svc().dialogs->Tell(kCannotSave + profile.LastError());
        return;
    }
    // m_options changes only once the save has succeeded.
    m_options = chosen;
    EndDialog(IDOK);
}

void CAnswerOptionsDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
