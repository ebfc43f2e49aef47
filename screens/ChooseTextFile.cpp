#include "screens/ChooseTextFile.h"

#include "model/LoadStore.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "textfiles/TextFileFormat.h"

namespace ovelle {

std::optional<std::string> ChooseTextFile(const TextFileFormat& format, FileDialogKind kind,
                                          bool askBeforeReplace) {
    Profile& profile = *Svc().profile;
    DialogService& dialogs = *Svc().dialogs;
    const DialogStart start = DialogStartOf(format, profile);

    FileDialogRequest request;
    request.save = kind == FileDialogKind::SaveAs;
    request.filter = std::string(format.filter);
    request.defaultExt = std::string(format.defaultExtension);
    // Until the user has chosen a folder for this kind of file, the book's.
    request.initialDir = start.directory.empty() ? BookFolder() : start.directory;
    request.initialName = start.fileName;
    // An Open dialog takes a typed name of a file that does not exist; opening it then fails
    // with the operation's own message.
    request.mustExist = false;
    request.askBeforeReplace = request.save && askBeforeReplace;

    const std::optional<std::string> chosen = dialogs.ChooseFile(request);
    if (!chosen) {
        return std::nullopt;
    }
    if (const std::string refusal = RefusalOf(format, *chosen); !refusal.empty()) {
        dialogs.Tell(refusal);
        return std::nullopt;
    }
    RememberChoice(format, *chosen, profile);
    return chosen;
}

}  // namespace ovelle
