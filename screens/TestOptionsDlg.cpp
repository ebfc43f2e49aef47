/*
 * Asks how a test's text files are to be made: numbering, question and answer swapped, and
 * optionally only the selected facts. The caller sets the members before the dialog runs,
 * OnInitDialog copies them into the check boxes, and Continue copies the boxes back. Cancel leaves
 * the members untouched.
 */
#include "screens/TestOptionsDlg.h"

#include <QWidget>

#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

using D = CTestOptionsDlg;

// All three check boxes share this left edge and width, so they line up.
constexpr int kCheckX = 16;
constexpr int kCheckW = 246;

constexpr ControlSpec kControls[] = {
    {-1, Ctl::Static,
     "When you make a test, two text files (.txt) will be created.\nThe questions will have a "
     "filename of your choice with 'Q_' as the prefix.\nThe file with both the questions and "
     "the answers will have the prefix 'A_'.",
     8, 8, 254, 34},
    {D::kDoNotNumber, Ctl::Check, "Do not &Number the test questions automatically", kCheckX, 50,
     kCheckW, 12},
    {D::kAnswerAsQuestion, Ctl::Check, "Use &Answer as question and question as answer", kCheckX,
     66, kCheckW, 12},
    {D::kOnlySelected, Ctl::Check, "Use only &Selected facts", kCheckX, 82, kCheckW, 12},
    {-1, Ctl::Static,
     "After you press Continue, you can choose where to put the files and what to call "
     "them.\n\nUse maximum 6 characters in your filename.\nI will add the prefixes "
     "automatically.",
     8, 104, 254, 44},
    {D::kHelp, Ctl::Button, "&Help", 8, 155, 54, 16},
    {D::kCancel, Ctl::Button, "Cance&l", 148, 155, 54, 16},
    {IDOK, Ctl::DefButton, "&Continue", 208, 155, 54, 16},
};

constexpr DialogTemplate kTemplate{270, 177, kControls};

}  // namespace

CTestOptionsDlg::CTestOptionsDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    OnClicked(kHelp, [this] { OnHelp(); });
}

// m_offerSelected must be set before the dialog is shown, because it is read only here and in
// OnOK.
void CTestOptionsDlg::OnInitDialog() {
    SetCheck(kDoNotNumber, m_doNotNumber != 0);
    SetCheck(kAnswerAsQuestion, m_answerAsQuestion != 0);
    SetCheck(kOnlySelected, m_onlySelected != 0);
    // The box is only hidden, not removed, so its ticked state is still readable, which is why
    // OnOK checks m_offerSelected again.
    if (m_offerSelected == 0) {
        Control(kOnlySelected)->hide();
    }
}

void CTestOptionsDlg::OnOK() {
    // The boxes are stored as 0 or 1, the same form the members were read in.
    m_doNotNumber = GetCheck(kDoNotNumber) ? 1 : 0;
    m_answerAsQuestion = GetCheck(kAnswerAsQuestion) ? 1 : 0;
    // A box that was not offered cannot have been ticked.
    m_onlySelected = m_offerSelected != 0 && GetCheck(kOnlySelected) ? 1 : 0;
    EndDialog(IDOK);
}

// Help gives a worked example of the prefixes that are added to the chosen file name.
void CTestOptionsDlg::OnHelp() {
    Svc().dialogs->Tell(
        "Example: If you call your file:\n\n'123456.txt'\n\nI will create a file "
        "called\n\n'Q_123456.txt'\n\nand a file called\n\nA_123456.txt'.");
}

}  // namespace ovelle
