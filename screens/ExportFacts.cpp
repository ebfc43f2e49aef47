/*
 * Writes chapter facts to a file the user chooses. ExportFacts asks first, takes a text-file name,
 * then formats and writes either the whole chapter or only the listed facts.
 * ExportForOtherPrograms counts the facts of every part, lets the user name a CSV or TSV file and
 * hands the parts to that deck format's writer. Both keep a wait cursor only over the formatting
 * and writing, and both end with one message.
 */
#include "screens/ExportFacts.h"

#include <optional>
#include <string>

#include "decks/DeckFormats.h"
#include "model/Book.h"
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
    // Declining ends here, before any file is chosen or written.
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
    // Ended before the message, so the busy cursor does not show while the user reads it.
    wait.End();
    dialogs.Tell(result.Ok() ? std::string("Finished export!") : result.Shown());
}

void ExportForOtherPrograms(std::span<const ExportPart> parts) {
    DialogService& dialogs = *Svc().dialogs;
    std::size_t facts = 0;
    for (const ExportPart& p : parts) {
        // A part with no fact list stands for its whole chapter: a part with facts {0, 3} counts
        // 2, and one with none in a 40-fact chapter counts 40.
        facts += p.facts.empty() ? p.chapter->m_facts.size() : p.facts.size();
    }
    // Checked before the file dialog, so an empty export never asks for a name.
    if (facts == 0) {
        dialogs.Tell("There are no facts to export!");
        return;
    }
    const DeckKind kinds[] = {DeckKind::Csv, DeckKind::Tsv};
    FileDialogRequest request;
    request.save = true;
    request.filter = DeckExportFilter(kinds);
    request.defaultExt = DeckFormatFor(DeckKind::Csv).extensions.front();
    request.askBeforeReplace = true;
    const std::optional<std::string> path = dialogs.ChooseFile(request);
    if (!path) {
        return;
    }
    // A TSV file by its name; anything else is written as CSV.
    const std::optional<DeckKind> named = DeckKindOf(*path);
    const DeckKind kind = named == DeckKind::Tsv ? DeckKind::Tsv : DeckKind::Csv;
    WaitCursor wait;
    const DeckWritten written = DeckFormatFor(kind).write(theBook, parts, *path, 0);
    wait.End();
    if (!written.Ok()) {
        dialogs.Tell(written.error);
        return;
    }
    dialogs.Tell("I wrote " + std::to_string(facts) + (facts == 1 ? " fact" : " facts") +
                 " to:\n\n" + *path);
}

}  // namespace ovelle
