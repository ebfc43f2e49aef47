#pragma once
// The fact editor: one fact's question, answer and example, typed or chosen as multimedia file
// names from the book's multimedia directory. The caller fills the three strings, runs the
// dialog and copies them back when it ends with Done.

#include <string>

#include "media/PlayMedia.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

class MPT_Fact;

class CFactEditDlg : public Dialog {
public:
    explicit CFactEditDlg(QWidget* parent);

    enum : int {
        kQuestion = 1030,
        kAddQuestionMedia = 126,
        kPreviewQuestion = 127,
        kAnswer = 1031,
        kAddAnswerMedia = 128,
        kPreviewAnswer = 131,
        kExample = 1006,
        kAddExampleMedia = 130,
        kPreviewExample = 129,
        kCancel = 2,
        kHelp = 112,
        kOptions = 1051,
        kCueLeft = 1027,
        kCueRight = 1028,
    };

    std::string m_question;
    std::string m_answer;
    std::string m_example;

    // After Done: puts the three texts into `fact`, one of theBook's facts, and carries its
    // spaced review history to the changed text.
    void ApplyTo(MPT_Fact& fact) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // What differs between the three Add Multimedia buttons.
    struct MediaField {
        std::string CFactEditDlg::*member;
        int editId;
        const char* replaceQuestion;
        bool soundOnly;  // the answer: sounds only, and the book's last file pattern stays
    };

    void OnAddMedia(const MediaField& field);
    void OnPreview(std::string CFactEditDlg::*member);
    void OnOptions();
    void OnHelp();
    void ReadEdits();
    void ApplyFonts();

    std::string m_filter;  // the question and example chooser's filter, last one used first
    MediaWindow m_mciWnd;  // the playback window Preview opened
};

}  // namespace ovelle
