#pragma once
// The chapter information dialog: description, indent level, U-status, summary and mastered
// flags and prompt of one chapter. It works on its own copies; the caller copies them into the
// chapter when the dialog ends with Done.

#include <cstdint>
#include <string>

#include "model/Book.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

// The chapter fields the dialog shows and edits, as one value that is copied whole.
struct ChapterInfoValues {
    std::string m_description;
    std::string m_prompt;
    std::string m_uStatus;
    std::int32_t m_indent = 0;
    std::uint8_t m_summary = 0;
    std::uint8_t m_mastered = 0;
};

// The one place these fields are copied between a chapter and the value.
ChapterInfoValues InfoValuesOf(const MPT_Chapter& chapter);
void SetInfoValues(MPT_Chapter& chapter, const ChapterInfoValues& values);

// The values exchanged with the caller are the ChapterInfoValues members.
class CChapterInfoDlg : public Dialog, public ChapterInfoValues {
public:
    explicit CChapterInfoDlg(QWidget* parent);

    enum : int {
        kDescription = 103,
        kPrompt = 104,
        kUStatus = 1053,
        kIndent = 1054,
        kSummary = 1056,
        kMastered = 1057,
        kCancel = 2,
        kHelp = 112,
        kOptions = 119,
        kCueLeft = 1027,
        kCueRight = 1028,
    };

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnHelp();
    void OnOptions();
    void ApplyFonts();
    void ShowValues();
    // Reads the indent box; false (after the refusal message) when it is not 0..9.
    bool ReadIndent();

    ChapterInfoValues& Values() { return *this; }
    ChapterInfoValues
        m_saved;  // the values as the dialog opened: what an empty description falls back to
};

// The indent level typed into the box: a whole number (blanks around it allowed) from 0 to 9.
// Returns the message that refuses anything else, or "" when `value` has been set.
std::string ParseIndentLevel(const std::string& text, std::int32_t& value);

}  // namespace ovelle
