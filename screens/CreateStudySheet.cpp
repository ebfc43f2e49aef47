/*
 * Tells the introduction, lets the user pick the filled-in question sheet with an Open dialog,
 * derives the related paths from it and builds the study sheet in the book's font face. It ends by
 * telling either the finishing message or the failure's text.
 */
#include "screens/CreateStudySheet.h"

#include <optional>
#include <string>

#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "screens/ChooseTextFile.h"
#include "screens/WaitCursor.h"
#include "textfiles/StudySheet.h"
#include "textfiles/TextFileFormat.h"

namespace ovelle {

void CreateStudySheet() {
    DialogService& dialogs = *Svc().dialogs;
    dialogs.Tell(kStudySheetIntro);
    const std::optional<std::string> chosen =
        ChooseTextFile(kQuestionSheetFormat, FileDialogKind::Open);
    if (!chosen) {
        return;
    }
    WaitCursor wait;
    const StudySheetPaths paths = StudySheetPathsFor(*chosen);
    const TextFileResult result = CreateStudySheet(paths, theBook.m_fontFace);
    wait.End();
    dialogs.Tell(result.Ok() ? StudySheetFinishedMessage(paths) : result.Shown());
}

}  // namespace ovelle
