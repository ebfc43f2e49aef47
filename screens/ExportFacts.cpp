#include "screens/ExportFacts.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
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

void ExportForOtherPrograms(std::span<const ExportPart> parts) {
    DialogService& dialogs = *Svc().dialogs;
    std::size_t facts = 0;
    for (const ExportPart& p : parts) {
        facts += p.facts.empty() ? p.chapter->m_facts.size() : p.facts.size();
    }
    if (facts == 0) {
        dialogs.Tell("There are no facts to export!");
        return;
    }
    FileDialogRequest request;
    request.save = true;
    request.filter = "CSV (*.csv)|*.csv|TSV (*.tsv)|*.tsv||";
    request.defaultExt = "csv";
    request.askBeforeReplace = true;
    const std::optional<std::string> path = dialogs.ChooseFile(request);
    if (!path) {
        return;
    }
    const bool tsv = AsciiLower(FileExtension(*path)) == "tsv";
    WaitCursor wait;
    const std::string text = FormatFactsForOtherPrograms(parts, tsv);
    std::string why;
    const bool written = WriteFileAtomically(
        *path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
    wait.End();
    if (!written) {
        dialogs.Tell("I cannot write the file:\n\n" + *path + "\n\n" + why);
        return;
    }
    dialogs.Tell("I wrote " + std::to_string(facts) + (facts == 1 ? " fact" : " facts") +
                 " to:\n\n" + *path);
}

}  // namespace ovelle
