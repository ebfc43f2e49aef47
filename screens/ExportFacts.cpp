#include "screens/ExportFacts.h"

#include <optional>
#include <string>

#include "platform/DialogService.h"
#include "platform/Services.h"
#include "screens/ChooseTextFile.h"
#include "screens/WaitCursor.h"
#include "textfiles/FactText.h"

namespace ovelle {

void ExportFacts(const TextFileFormat& format, const MPT_Chapter& chapter,
                 const std::vector<std::size_t>* indices) {
    DialogService& dialogs = *Svc().dialogs;
    if (!dialogs.AskYes(
            "I will create a text (.txt) file.The first line of the new file will be the name of "
            "the selected chapter. After that, the format line by line is "
            "question/answer/example. If you have no example I will just put a blank line in "
            "the file.\n\nWould you like to Export the selected chapter?")) {
        return;
    }
    const std::optional<std::string> path = ChooseTextFile(format, FileDialogKind::SaveAs);
    if (!path) {
        return;
    }
    WaitCursor wait;
    const std::string text =
        indices != nullptr ? FormatFactText(chapter, *indices) : FormatFactText(chapter);
    const TextFileResult result = WriteFactTextFile(*path, text);
    wait.End();
    dialogs.Tell(result.Ok() ? std::string("Finished export!") : result.Shown());
}

}  // namespace ovelle
