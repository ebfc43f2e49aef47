/*
 * Both entry points run one routine that first refuses an empty book or a chapter without facts,
 * then runs the test options dialog and asks for a save name. It then formats the sheets from
 * theBook with the chosen options and writes them beside that name. The chapter form can limit the
 * test to the fact list's selected lines, turning them into indices. A write failure is told with
 * its own message; success tells a finishing message built from the written paths.
 */
#include "screens/CreateExamSheets.h"

#include <cstddef>
#include <optional>
#include <string>

#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "screens/ChooseTextFile.h"
#include "screens/TestOptionsDlg.h"
#include "screens/WaitCursor.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/TextFileFormat.h"

namespace ovelle {

namespace {

// `chapter` null: the whole book.
void Create(QWidget* parent, const MPT_Chapter* chapter, const std::vector<int>& selected) {
    DialogService& dialogs = *Svc().dialogs;
    if (chapter == nullptr && theBook.m_chapters.empty()) {
        dialogs.Tell(kNoChaptersForExam);
        return;
    }
    if (chapter != nullptr && chapter->m_facts.empty()) {
        dialogs.Tell(kNoFactsForTest);
        return;
    }

    CTestOptionsDlg options(parent);
    options.m_offerSelected = chapter != nullptr ? 1 : 0;
    if (options.DoModal() != IDOK) {
        return;
    }
    // The whole book's dialog asks before replacing the chosen name, although only the "Q_"
    // and "A_" files beside it are written.
    const std::optional<std::string> chosen =
        ChooseTextFile(kExamNameFormat, FileDialogKind::SaveAs, chapter == nullptr);
    if (!chosen) {
        return;
    }
    // The "only selected" choice counts only for a chapter, so a whole-book exam ignores whatever
    // the options dialog returned for it.
    const bool onlySelected = chapter != nullptr && options.m_onlySelected == 1;
    // The empty-selection check comes after the file dialog, so the user has already chosen a name
    // when told to select facts first.
    if (onlySelected && selected.empty()) {
        dialogs.Tell(kSelectFactsFirst);
        return;
    }

    WaitCursor wait;
    // The dialog's flags become positive options: m_doNotNumber 0 means numbered, and
    // m_answerAsQuestion 1 sets swap.
    const ExamOptions examOptions{.number = options.m_doNotNumber == 0,
                                  .swap = options.m_answerAsQuestion == 1};
    const std::string date = SheetDateText(Svc().clock->Now());
    ExamSheets sheets;
    if (chapter == nullptr) {
        sheets = FormatBookExam(theBook, examOptions, date);
    } else if (onlySelected) {
        const std::vector<std::size_t> indices(selected.begin(), selected.end());
        sheets = FormatChapterExam(theBook, *chapter, indices, examOptions, date);
    } else {
        sheets = FormatChapterExam(theBook, *chapter, examOptions, date);
    }
    const ExamSheetPaths paths = ExamSheetPathsFor(*chosen);
    const TextFileResult result = WriteExamSheets(paths, sheets);
    // The wait cursor ends before either message is told, whether the write failed or not.
    wait.End();
    if (!result.Ok()) {
        dialogs.Tell(result.Shown());
        return;
    }
    dialogs.Tell(chapter == nullptr ? BookExamFinishedMessage(paths)
                                    : ChapterTestFinishedMessage(paths));
}

}  // namespace

void CreateExamSheets(QWidget* parent) {
    Create(parent, nullptr, {});
}

void CreateExamSheets(QWidget* parent, const MPT_Chapter& chapter,
                      const std::vector<int>& selected) {
    Create(parent, &chapter, selected);
}

}  // namespace ovelle
