#pragma once
// Decks from other programs, reached from the chapter list: choose a CSV/TSV, Anki, Mnemosyne
// or KDE vocabulary file, see its first facts exactly as they will be stored (the CSV options
// beside them take effect at once; each CSV column is listed with its use: Question, Answer,
// Example, Append to the answer or Not imported, the choice remembered for the next CSV file),
// see which chapters will be made and where they go, and import. Pictures, sounds and videos
// are kept as they come, or, when "Old formats" is checked, made into bitmaps and WAV files for
// the old Windows program. Reading a long deck (and converting its media) shows its progress
// and may be stopped; an import is all or nothing and ends with a summary. Export for Other
// Programs writes the selected chapter (or the whole book) as UTF-8 CSV or TSV; Export for Anki
// as an Anki package.

#include <optional>
#include <string>
#include <vector>

#include "decks/DeckImport.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

class CDeckImportDlg : public Dialog {
public:
    // `selected`: the chapter list's selection, after which the chapters go.
    CDeckImportDlg(QWidget* parent, std::optional<std::size_t> selected);

    enum : int {
        kCueLeft = 1500,
        kHeading = 1501,
        kCueRight = 1502,
        kFile = 1503,
        kChoose = 1504,
        kDelimiter = 1505,
        kHeader = 1506,
        kQuestionColumn = 1507,
        kAnswerColumn = 1508,
        kColumns = 1509,
        kPreview = 1510,
        kChapters = 1511,
        kProgress = 1512,
        kStop = 1513,
        kImport = 1514,
        kExport = 1515,
        kHelp = 1516,
        kProgressBar = 1517,
        kUseExample = 1518,
        kUseAppend = 1519,
        kUseNone = 1520,
        kExportAnki = 1521,
        kOldFormats = 1522,
    };

    // Where the CSV columns' uses are remembered in Ovelle.ini.
    static constexpr const char* kProfileSection = "Decks";
    static constexpr const char* kProfileColumnsKey = "CsvColumns";

    // The first chapter the last import made, for the chapter list to select; none when
    // nothing was imported.
    std::optional<std::size_t> Imported() const { return m_imported; }

    // Facts the preview shows at most.
    static constexpr std::size_t kPreviewFacts = 20;

protected:
    void OnInitDialog() override;

private:
    void OnChoose();
    void OnOptionChanged();
    void OnOldFormats();
    void OnStop();
    void OnImport();
    void OnExport();
    void OnExportAnki();
    void OnHelp();
    // The selected column (not the question's or the answer's) takes `use`.
    void OnUse(CsvUse use);
    void ShowColumns();

    // Reads m_path with the CSV options on screen; shows the preview, or the message.
    void ReadDeck(bool showErrors);
    void ShowPreview();
    CsvOptions OptionsOnScreen(bool& valid) const;
    void SetReading(bool reading);

    std::optional<std::size_t> m_selected;
    std::optional<std::size_t> m_imported;
    std::string m_path;
    DeckRead m_read;
    bool m_reading = false;
    bool m_stopAsked = false;
    bool m_filling = false;          // options being set by the screen, not the user
    bool m_csvOptionsShown = false;  // the boxes hold what the last CSV read used
    // The uses of the columns other than the question and the answer, as chosen; empty before
    // a choice (the file's own defaults then).
    std::vector<CsvUse> m_uses;
};

}  // namespace ovelle
