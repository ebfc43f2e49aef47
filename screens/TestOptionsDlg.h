#pragma once
// The options of an exam or a chapter test: numbering, answer and question swapped, and (for
// a chapter's test) only the selected facts. Every run starts with all three off.

#include <cstdint>

#include "platform/qt/Dialog.h"

namespace ovelle {

class CTestOptionsDlg : public Dialog {
public:
    explicit CTestOptionsDlg(QWidget* parent);

    enum : int {
        kDoNotNumber = 1059,
        kAnswerAsQuestion = 1060,
        kOnlySelected = 1062,
        kCancel = 2,
        kHelp = 112,
    };

    // Read from the check boxes at Continue.
    std::int32_t m_doNotNumber = 0;
    std::int32_t m_answerAsQuestion = 0;
    std::int32_t m_onlySelected = 0;
    // Set by the caller before the dialog runs: 1 offers "Use only Selected facts".
    std::int32_t m_offerSelected = 0;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnHelp();
};

}  // namespace ovelle
